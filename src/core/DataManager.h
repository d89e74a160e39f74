#pragma once
#include <optional>

#include "core/GameData.h"
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

/// Keeps the saved progress record for the whole run and writes every change to the save file at
/// once. Its operations are entry points for scene-authored event hooks; no game code calls them.
///
/// The first holder of a run owns the record and survives scene changes. A holder created while
/// the owner lives (its scene loaded again) is a stand-in: it stays with its scene, holds no record
/// of its own, and every operation on it acts on the owner's record, so hooks of the reloaded scene
/// keep working and two copies of the record can never overwrite each other's changes.
class DataManager final : public Component {
public:
    /// The owner, found again among the loaded scenes when the last one was destroyed (a stand-in
    /// found that way becomes the owner and reads the save file).
    static Ref<DataManager> Instance();

    /// The record in memory: always present on the owner, absent on a stand-in. Each mutating
    /// operation replaces it with the copy read back from the file.
    std::optional<GameData> Data;

    /// Creation logic: the first holder loads the save file or, on a first run, writes a default
    /// record; a later holder becomes a stand-in for it.
    void Initialized();
    /// Raises `UnlockLevel` by 1 when it equals `CurrentLevel`; then saves and reloads.
    void NextLevelUnlock();
    /// Adds `coins` (saturating at the int32 range), shows the new count on `text` when given (any
    /// component with a string field "text"), then saves and reloads.
    void SetCoins(int coins, Component* text);
    void Add_Coins(int coins);
    void Earn_Coins(int coins);
    /// No lower bound: the count may go negative.
    void Reduct_Coins(int coins);
    int GetCoins();
    void Save();
    /// Replaces the record with the file's; keeps the record in memory when the file yields none.
    void Load();
    void SaveAndLoad();

    static void Describe(TypeBuilder<DataManager>& type);

    void OnCreate() override;

private:
    /// The holder whose record the operations act on: the owner, or this holder when it is one.
    DataManager& Owner();
    /// The owner's part of Initialized: read the save file, or create and write a default record.
    void TakeOwnership();
    void ChangeCoins(long long delta);
    /// A failed write ends the operation (the change stays in memory; false); a failed read keeps it
    /// too (the write stands: true).
    bool SaveAndReload();

    static Ref<DataManager> s_Instance;
};

}  // namespace hw
