/*
 * Keeps one progress record in memory and mirrors it to the save file. The mutating operations
 * find the owning holder through Owner, stop if it has no record, edit the record, then write it
 * and read it back through SaveAndReload. The static handle s_Instance is the shared state:
 * Initialized sets it for the first holder, and Instance refills it by a search once that holder
 * is gone.
 */
#include "core/DataManager.h"

#include <climits>
#include <string>

#include "core/SaveLoadData.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace hw {

Ref<DataManager> DataManager::s_Instance;

namespace {

// Labels are reached through reflection so that any text widget with a "text" field will do.
void ShowOnLabel(Component& label, const std::string& text) {
    // FindField also fills in the owner, whose toSelf turns the component into the address that
    // the field's reader works on.
    const TypeInfo* owner = nullptr;
    const FieldDesc* field = label.type().FindField("text", &owner);
    if (field == nullptr || field->read == nullptr || owner == nullptr || owner->toSelf == nullptr) {
        Log::Error("SetCoins: " + label.type().name + " on " + label.sceneObject().name() +
                   " has no text field");
        return;
    }
    LoadContext context("DataManager.SetCoins", "");
    field->read(field->member.data(), owner->toSelf(&label), Json(text), context, "text");
    for (const std::string& problem : context.errors()) Log::Error(problem);
}

}  // namespace

Ref<DataManager> DataManager::Instance() {
    // Searches only while no live holder is stored. A holder found without a record loads or
    // creates one here, before a caller can use it.
    if (!s_Instance && Engine::HasCurrent()) {
        DataManager* found = FindObjectOfType<DataManager>();
        if (found != nullptr) {
            s_Instance = found;
            if (!found->Data) found->TakeOwnership();
        }
    }
    return s_Instance;
}

void DataManager::OnCreate() {
    Initialized();
}

// Calling this again on the owner passes the check and runs TakeOwnership afresh, which replaces
// the record in memory with the file's or a default.
void DataManager::Initialized() {
    if (s_Instance && s_Instance.get() != this) return;  // a stand-in for the live owner
    s_Instance = this;
    sceneObject().SurviveSceneChanges();
    TakeOwnership();
}

void DataManager::TakeOwnership() {
    if (SaveLoadData::FileCheck()) {
        Data = SaveLoadData::LoadData();
        if (Data) {
            Log::Info("Load From file");
            return;
        }
    }
    Data = GameData{};
    // A file that could not be decoded has been moved aside; one that is still there (unreadable,
    // or impossible to move) is not overwritten here.
    if (!SaveLoadData::FileCheck()) SaveLoadData::SaveData(*Data);
    Log::Info("Default");
}

// Falls back to this holder when Instance finds none, so the reference is valid, but callers must
// still test Data before using it.
DataManager& DataManager::Owner() {
    const Ref<DataManager> owner = Instance();
    return owner ? *owner : *this;
}

void DataManager::NextLevelUnlock() {
    DataManager& owner = Owner();
    if (!owner.Data) return;
    // With both counters at 3, UnlockLevel becomes 4; with CurrentLevel 2 and UnlockLevel 4
    // nothing moves. The save below runs in both cases.
    if (owner.Data->UnlockLevel == owner.Data->CurrentLevel) ++owner.Data->UnlockLevel;
    // A refused write has logged its reason; the unlock lives in memory only and is not announced.
    if (owner.SaveAndReload()) Log::Info("Activity Unlocked");
}

void DataManager::SetCoins(int coins, Component* text) {
    DataManager& owner = Owner();
    if (!owner.Data) return;
    owner.ChangeCoins(coins);
    // Shown before the save, so the label carries the new count even if the write is refused.
    if (text != nullptr) ShowOnLabel(*text, std::to_string(owner.Data->m_PlayerData.PlayerCoins));
    owner.SaveAndReload();
}

void DataManager::Add_Coins(int coins) {
    DataManager& owner = Owner();
    if (!owner.Data) return;
    owner.ChangeCoins(coins);
    owner.SaveAndReload();
}

void DataManager::Earn_Coins(int coins) {
    Add_Coins(coins);
}

void DataManager::Reduct_Coins(int coins) {
    DataManager& owner = Owner();
    if (!owner.Data) return;
    // Widened before negating, because the negative of INT_MIN does not fit in an int.
    owner.ChangeCoins(-static_cast<long long>(coins));
    owner.SaveAndReload();
}

int DataManager::GetCoins() {
    const DataManager& owner = Owner();
    return owner.Data ? owner.Data->m_PlayerData.PlayerCoins : 0;
}

void DataManager::Save() {
    const DataManager& owner = Owner();
    if (owner.Data) SaveLoadData::SaveData(*owner.Data);
}

void DataManager::Load() {
    DataManager& owner = Owner();
    if (std::optional<GameData> reread = SaveLoadData::LoadData()) owner.Data = std::move(reread);
}

void DataManager::SaveAndLoad() {
    DataManager& owner = Owner();
    if (owner.Data) owner.SaveAndReload();
}

// Requires Data to be present. The sum is formed in 64 bits and then clamped, so 2147483000 coins
// plus 1000 end at 2147483647 instead of overflowing.
void DataManager::ChangeCoins(long long delta) {
    const long long coins = static_cast<long long>(Data->m_PlayerData.PlayerCoins) + delta;
    Data->m_PlayerData.PlayerCoins = static_cast<std::int32_t>(coins < INT_MIN   ? INT_MIN
                                                               : coins > INT_MAX ? INT_MAX
                                                                                 : coins);
}

bool DataManager::SaveAndReload() {
    if (!SaveLoadData::SaveData(*Data)) return false;
    if (std::optional<GameData> reread = SaveLoadData::LoadData()) Data = std::move(reread);
    return true;
}

void DataManager::Describe(TypeBuilder<DataManager>& type) {
    type.State("Data",
               [](const DataManager& self) {
                   return self.Data ? FieldTraits<GameData>::Write(*self.Data, WriteContext{})
                                    : Json(nullptr);
               })
        .Op("Initialized", &DataManager::Initialized)
        .Op("NextLevelUnlock", &DataManager::NextLevelUnlock)
        .Op("SetCoins", &DataManager::SetCoins)
        .Op("Add_Coins", &DataManager::Add_Coins)
        .Op("Earn_Coins", &DataManager::Earn_Coins)
        .Op("Reduct_Coins", &DataManager::Reduct_Coins)
        .Op("GetCoins", &DataManager::GetCoins)
        .Op("Save", &DataManager::Save)
        .Op("Load", &DataManager::Load)
        .Op("SaveAndLoad", &DataManager::SaveAndLoad);
}

}  // namespace hw
