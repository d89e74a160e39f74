/*
 * Holds what the character selection scene shares: coin label, sounds, showcase model and scene
 * change. SelectedCharacter puts a copy of a given item under this object and records it in
 * `ItemSelected`, which OnFrame then turns when `TurnTable` is on. The showcase is taken to be
 * child 0 of this object, so the order of its children matters. Placement and turning both work
 * from the middle of the visible mesh instead of the object's origin. Scene loads, whether asked
 * for here or by SelectorManager, go through the one `m_Change`.
 */
#include "menus/SelectionManager.h"

#include "common/PreferenceKeys.h"
#include "menus/ItemsManager.h"
#include "platform/animation/StateMachine.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Template.h"
#include "platform/services/TextFormat.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"

namespace hw {

// Entries are found by these strings, which the compiler does not compare with the member names,
// so a renamed member needs its string checked by hand.
void SelectionManager::Describe(TypeBuilder<SelectionManager>& type) {
    type.Field("PosInMainScreen", &SelectionManager::PosInMainScreen)
        .Field("ItemSelected", &SelectionManager::ItemSelected)
        .Field("TurnTable", &SelectionManager::TurnTable)
        .Field("Speed", &SelectionManager::Speed)
        .Field("Players", &SelectionManager::Players)
        .Field("Select_Btn", &SelectionManager::Select_Btn)
        .Field("Purchase_Btn", &SelectionManager::Purchase_Btn)
        .Field("Price_bar", &SelectionManager::Price_bar)
        .Field("Coins_Text", &SelectionManager::Coins_Text)
        .Field("Left", &SelectionManager::Left)
        .Field("Right", &SelectionManager::Right)
        .Field("loading", &SelectionManager::loading)
        .Field("Confetti", &SelectionManager::Confetti)
        .Field("Lock_img", &SelectionManager::Lock_img)
        .Field("No_Coins", &SelectionManager::No_Coins)
        .Field("Event_System", &SelectionManager::Event_System)
        .Field("Name_Bar", &SelectionManager::Name_Bar)
        .Field("Sounds", &SelectionManager::Sounds)
        .Field("Loading_Slider", &SelectionManager::Loading_Slider)
        .Field("Replace_Images", &SelectionManager::Replace_Images)
        .Field("Footer_Images", &SelectionManager::Footer_Images)
        .Field("Player_Mats", &SelectionManager::Player_Mats);
    type.Op("Update_Coins", &SelectionManager::Update_Coins)
        .Op("SelectedCharacter", &SelectionManager::SelectedCharacter)
        .Op("Children", &SelectionManager::Children)
        .Op("Scene_To_Load", &SelectionManager::Scene_To_Load)
        .Op("RateUs", &SelectionManager::RateUs)
        .Op("LoadNewScene", &SelectionManager::LoadNewScene);
    // Read from `m_Change` on request, so there is no second loading flag to keep in step.
    type.State("loadingScene", [](const SelectionManager& s) { return s.m_Change.busy(); });
}

void SelectionManager::OnStart() {
    Update_Coins();
    if (transform().childCount() > 0) SelectedCharacter(transform().GetChild(0));
}

void SelectionManager::OnFrame() {
    if (transform().childCount() == 0 || !TurnTable) return;
    Transform* shown = ItemSelected.get();
    if (!shown) return;
    const ItemsManager* item = shown->sceneObject().GetComponent<ItemsManager>();
    // An item with an ItemsManager says itself which mesh counts; other objects use the first
    // renderer found. SelectedCharacter makes the same choice, so the model is centred and turned
    // about the same mesh.
    const Renderer* mesh = item ? item->ItemMesh() : shown->sceneObject().GetComponentInChildren<Renderer>();
    if (!mesh) return;
    // About the world up axis through the middle of what is seen, so the copy spins on the spot.
    const Vec3 pivot = mesh->bounds().center;
    // Scaled by frame time, so the turning rate does not depend on the frame rate. At the default
    // Speed of 10, a frame of 0.02 seconds gives an angle of 10 * 0.02 * 10 = 2.
    const Quat turn = AngleAxis(Speed * Time::deltaTime() * 10.0f, Vec3Up());
    // The origin is carried round the pivot by the same turn as the orientation. Changing the
    // orientation alone would make a mesh that sits away from its origin swing in a circle. The
    // turn is about the up axis, so the height stays the same.
    shown->SetPositionAndRotation(pivot + Rotate(turn, shown->position() - pivot), turn * shown->rotation());
}

void SelectionManager::PlaySound(std::size_t index) const {
    // Scenes may list fewer sounds than the constants name; an index past the end or an empty
    // entry plays nothing.
    if (index < Sounds.size())
        if (AudioSource* sound = Sounds[index].get()) sound->Play();
}

void SelectionManager::Update_Coins() {
    SceneObject* holder = Coins_Text.get();
    TextLabel* label = holder ? holder->GetComponent<TextLabel>() : nullptr;
    // The label may sit on the holder itself or on one of its children; the holder is tried first.
    if (!label && holder) label = holder->GetComponentInChildren<TextLabel>();
    if (!label) return;
    // Reads the saved coin count afresh, so code that changes the coins must store them before
    // calling this.
    TextFormat::AssignInt(m_CoinsText, PreferenceStore::Current().GetInt(PreferenceKeys::Coins));
    label->text.assign(m_CoinsText);
}

void SelectionManager::SelectedCharacter(Transform* Item) {
    // Null leaves the present showcase untouched.
    if (!Item) return;
    if (transform().childCount() > 0) {
        SceneObject& first = transform().GetChild(0)->sceneObject();
        // An item with an ItemsManager is told to remove itself; any other object is destroyed
        // directly.
        if (ItemsManager* old = first.GetComponent<ItemsManager>())
            old->DestroyItem();
        else
            Destroy(first);
    }
    // Parented to this object, as the child lookups in Children and OnFrame expect.
    SceneObject* copy = Instantiate(Item->sceneObject(), &transform());
    if (!copy) return;
    ItemSelected = &copy->transform();
    // The copy is given its final position and rotation before its bounds are read, because the
    // centring step below measures the mesh in that pose.
    if (const Transform* spot = PosInMainScreen.get())
        copy->transform().SetPositionAndRotation(spot->position(), spot->rotation());
    const ItemsManager* item = copy->GetComponent<ItemsManager>();
    const Renderer* mesh = item ? item->ItemMesh() : copy->GetComponentInChildren<Renderer>();
    if (mesh && PosInMainScreen) {
        // Centre what is seen, not the object's origin, on the showcase point.
        const Vec3 centre = mesh->bounds().center;
        // Shifts the object by the gap between the spot and the mesh centre. With the spot at (5,
        // 0, 0) and the centre at (5, 1, 0), the object moves down by 1 and the mesh centre lands
        // on the spot. If the object's position already equals the centre, nothing needs moving.
        if (copy->transform().position() != centre)
            copy->transform().SetPosition(copy->transform().position() +
                                          (PosInMainScreen->position() - centre));
    }
}

// Shows or hides the first child only, despite the plural name; with no children it does nothing.
void SelectionManager::Children(bool state) {
    if (transform().childCount() > 0) transform().GetChild(0)->sceneObject().SetActive(state);
}

void SelectionManager::Scene_To_Load(const std::string& Scene_Name) {
    LoadNewScene(Scene_Name);
}

void SelectionManager::RateUs() {
    PlaySound(kClickSound);
}

void SelectionManager::LoadNewScene(const std::string& sceneName) {
    // A refused change starts no routine, so repeated requests do not lead to several loads at
    // once.
    if (!m_Change.Begin("SelectionManager", sceneName)) return;
    StartRoutine(m_Change.Run("SelectionManager", sceneName, MenuSceneChange::kMenuWait, loading,
                              Loading_Slider, Event_System));
}

}  // namespace hw
