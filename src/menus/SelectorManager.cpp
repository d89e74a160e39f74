/*
 * Drives the character carousel: browsing, buying and choosing. Arrows, swipes and taps lead to
 * Pressed, which steps `IndexSelected` and calls UpdateValues; that refreshes the widgets held by
 * SelectionManager and sets `pressed`, and OnFrame then eases the ring or line until it arrives
 * and clears the flag. `Can_Click` blocks input during one step, while `m_Chosen` blocks it from
 * the moment a character is chosen. Ownership and coins live in the preferences, so Purchase
 * writes them first and then has UpdateValues read the locks again. Items come from the
 * CarouselLayout found in OnStart.
 */
#include "menus/SelectorManager.h"

#include <cmath>

#include "common/PreferenceKeys.h"
#include "menus/ItemsManager.h"
#include "menus/SelectionManager.h"
#include "platform/animation/StateMachine.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Ray.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Template.h"
#include "platform/services/AdvertGlue.h"
#include "platform/services/TextFormat.h"
#include "platform/services/UsageStatistics.h"
#include "platform/tween/TweenPlayer.h"
#include "platform/ui/Button.h"
#include "platform/ui/CarouselLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiSystem.h"

namespace hw {
namespace {

PreferenceStore& Prefs() {
    return PreferenceStore::Current();
}

void SetShown(const Ref<SceneObject>& object, bool shown) {
    if (SceneObject* o = object.get()) o->SetActive(shown);
}

// Does nothing if the object or its StateMachine is missing. Callers show the object before
// playing its entry state.
void PlayState(const Ref<SceneObject>& object, const char* state) {
    if (SceneObject* o = object.get())
        if (StateMachine* machine = o->GetComponent<StateMachine>()) machine->Play(state);
}

/// The text label on the first child of `holder` (price bar, name banner).
TextLabel* FirstChildText(SceneObject* holder) {
    // The text is found by position: a label on any child but the first is not picked up.
    if (!holder || holder->transform().childCount() == 0) return nullptr;
    return holder->transform().GetChild(0)->sceneObject().GetComponent<TextLabel>();
}

/// Makes a browse arrow take presses and show its image, or neither.
void SetArrow(const Ref<SceneObject>& arrow, bool on) {
    SceneObject* o = arrow.get();
    if (!o) return;
    if (Button* button = o->GetComponent<Button>()) button->interactable = on;
    if (Image* image = o->GetComponent<Image>()) image->SetEnabled(on);
}

// An arrow counts only if its button is interactable and it is visible together with its parents.
// Swipes and taps use this test, so they stop at the ends of the list just as the arrows do.
bool ArrowTakesPresses(const Ref<SceneObject>& arrow) {
    const SceneObject* o = arrow.get();
    const Button* button = o ? o->GetComponent<Button>() : nullptr;
    return button && button->interactable && o->activeInHierarchy();
}

}  // namespace

Ref<SelectorManager> SelectorManager::s_Instance;

// Searches the scene when nothing has registered through OnCreate yet, and remembers what it
// finds.
Ref<SelectorManager> SelectorManager::Instance() {
    if (!s_Instance && Engine::HasCurrent()) s_Instance = FindObjectOfType<SelectorManager>();
    return s_Instance;
}

void SelectorManager::Describe(TypeBuilder<SelectorManager>& type) {
    type.Field("GlobalVariables", &SelectorManager::GlobalVariables)
        .Field("SelectionSpeed", &SelectorManager::SelectionSpeed)
        .Field("FirstItem", &SelectorManager::FirstItem)
        .Field("FrameCamera", &SelectorManager::FrameCamera)
        .Field("IndexSelected", &SelectorManager::IndexSelected)
        .Field("previous_Index", &SelectorManager::previous_Index)
        .Field("pressed", &SelectorManager::pressed)
        .Field("Can_Click", &SelectorManager::Can_Click)
        .Field("Confetti_pos", &SelectorManager::Confetti_pos)
        .Field("angle", &SelectorManager::angle)
        .Field("distance", &SelectorManager::distance)
        .Field("current", &SelectorManager::current)
        .Field("itemScript", &SelectorManager::itemScript)
        .Field("SwipeFraction", &SelectorManager::SwipeFraction);
    type.Op("Pressed", &SelectorManager::Pressed)
        .Op("Purchase", &SelectorManager::Purchase)
        .Op("Select", &SelectorManager::Select)
        .Op("Allow_Click", &SelectorManager::Allow_Click)
        .Op("Back", &SelectorManager::Back)
        .Op("To_NextScene", &SelectorManager::To_NextScene)
        .Op("Earn_Coins", &SelectorManager::Earn_Coins)
        .Op("RateUs", &SelectorManager::RateUs)
        .Op("Locked_Checker", &SelectorManager::Locked_Checker)
        .Op("UpdateValues", &SelectorManager::UpdateValues);
    type.State("chosen", [](const SelectorManager& s) { return s.m_Chosen; });
}

void SelectorManager::OnCreate() {
    if (!s_Instance) s_Instance = this;
}

// Gives 0 until OnStart has found the layout, and also when the object has none.
int SelectorManager::itemCount() const {
    const CarouselLayout* layout = m_Layout.get();
    return layout ? layout->count() : 0;
}

// Returns null for an index outside the list, an empty slot or an item without an ItemsManager, so
// callers can pass an unchecked index and test only the result.
ItemsManager* SelectorManager::ItemAt(int index) const {
    const CarouselLayout* layout = m_Layout.get();
    if (!layout || index < 0 || index >= layout->count()) return nullptr;
    SceneObject* item = layout->items[static_cast<std::size_t>(index)].get();
    return item ? item->GetComponent<ItemsManager>() : nullptr;
}

// The whole line moves, not the items, so the offset is negative: bringing item 2 to the front at
// a distance of 3 along (1, 0, 0) puts this object at (-6, 0, 0).
Vec3 SelectorManager::LinePlace(int index) const {
    const CarouselLayout* layout = m_Layout.get();
    const Vec3 line = layout ? layout->lineVector : Vec3(1, 0, 0);
    return line * distance * static_cast<float>(-index);
}

void SelectorManager::OnStart() {
    // Stored ahead of the first lock check, so the items are checked with this preference already
    // in place.
    Prefs().SetInt(PreferenceKeys::DefaultSkin, 1);
    Locked_Checker();
    m_Layout = sceneObject().GetComponent<CarouselLayout>();
    SelectionManager* g = GlobalVariables.get();
    if (g)
        if (SceneObject* price = g->Price_bar.get())
            if (StateMachine* machine = price->GetComponent<StateMachine>()) machine->speed = 1.5f;
    if (g) SetArrow(g->Left, false);
    CarouselLayout* layout = m_Layout.get();
    const int count = itemCount();
    if (layout && count > 0) {
        angle = static_cast<float>(360 / count);
        distance = layout->radius * 0.5f;
        // The layout component is switched off here, but its items, line direction, ring setting
        // and camera are still read later, so it must stay on the object.
        layout->SetEnabled(false);
        m_MenuCamera = layout->menuCamera;
        // The camera's starting position is the reference that the framing in OnFrame works from.
        if (const Transform* camera = m_MenuCamera.get()) m_CameraStart = camera->position();
    }
    // The starting pose is set directly, without easing: a ring is turned and a line is moved.
    if (layout && layout->isRing()) {
        transform().SetRotation(Euler(0.0f, angle * static_cast<float>(FirstItem - 1), 0.0f));
    } else if (count > 0) {
        // FirstItem counts from 1 and IndexSelected from 0. The double remainder keeps the result
        // in range for values below 1 as well: with five items, 1 gives 0, 7 gives 1 and 0 gives
        // 4.
        IndexSelected = ((FirstItem - 1) % count + count) % count;
        transform().SetPosition(LinePlace(IndexSelected));
    }
    // Comes after the layout, angle and index are set, since it looks up the shown item and fills
    // the widgets from it.
    UpdateValues();
    UsageStatistics::ReportScreenView("In Character Selection");
}

// Goes through the `Players` list, not the carousel's items, so it also works before the layout
// has been found.
void SelectorManager::Locked_Checker() {
    if (const SelectionManager* g = GlobalVariables.get())
        for (const Ref<SceneObject>& player : g->Players)
            if (SceneObject* p = player.get())
                if (ItemsManager* item = p->GetComponent<ItemsManager>()) item->Unlock_Checker();
}

// Makes the screen match `IndexSelected`: lock state, name, price, dots and buttons. Called at the
// start, after each step and after a purchase.
void SelectorManager::UpdateValues() {
    // Tells OnFrame that the carousel has somewhere to go; OnFrame clears it on arrival.
    pressed = true;
    const int count = itemCount();
    // Wraps an index that ran off either end: with five items, 5 becomes 0 and -1 becomes 4.
    if (IndexSelected >= count) IndexSelected = 0;
    if (IndexSelected < 0) IndexSelected = count - 1;
    ItemsManager* shown = ItemAt(IndexSelected);
    SelectionManager* g = GlobalVariables.get();
    // The lock has to be checked again before `Locked` is read below, or a character just bought
    // would still be shown with a price.
    if (shown) shown->Unlock_Checker();
    if (g)
        if (StateMachine* banner = g->Name_Bar.get()) {
            banner->speed = 1.5f;
            banner->Play("Enter");
        }
    Locked_Checker();
    // Purchase and Select act on `current`, so it is set even when there is no SelectionManager
    // and the widgets are skipped.
    current = shown;
    if (!g) return;
    const std::shared_ptr<Sprite> dot = g->Replace_Images.size() > 0 ? g->Replace_Images[0] : nullptr;
    const std::shared_ptr<Sprite> currentDot = g->Replace_Images.size() > 1 ? g->Replace_Images[1] : nullptr;
    // All dots get the plain sprite before the current one is marked, which clears the mark left
    // by the last step.
    for (const Ref<Image>& image : g->Footer_Images)
        if (Image* i = image.get()) i->sprite = dot;
    if (IndexSelected >= 0 && static_cast<std::size_t>(IndexSelected) < g->Footer_Images.size())
        if (Image* i = g->Footer_Images[static_cast<std::size_t>(IndexSelected)].get())
            i->sprite = currentDot;
    TextLabel* name = g->Name_Bar ? FirstChildText(&g->Name_Bar->sceneObject()) : nullptr;
    // Buy and Select are shown in turn, never together. Having no item takes the second branch:
    // Select is shown and the banner keeps its old text, but Select() itself returns when
    // `current` is null.
    if (shown && shown->Locked) {
        SetShown(g->Select_Btn, false);
        SetShown(g->Purchase_Btn, true);
        SetShown(g->Lock_img, true);
        PlayState(g->Lock_img, "Enter");
        SetShown(g->Price_bar, true);
        PlayState(g->Price_bar, "Enter");
        if (TextLabel* price = FirstChildText(g->Price_bar.get()))
            price->text = TextFormat::Int(shown->Price);
        if (name) name->text = "Locked";
    } else {
        SetShown(g->Select_Btn, true);
        SetShown(g->Purchase_Btn, false);
        SetShown(g->Lock_img, false);
        SetShown(g->Price_bar, false);
        // The banner shows the scene object's name, the same string that Purchase uses as its
        // preference key.
        if (name && shown) name->text = shown->sceneObject().name();
    }
}

// Ignored while the last step's animation holds `Can_Click` down and once a character has been
// chosen.
void SelectorManager::Pressed(bool next) {
    if (!Can_Click || m_Chosen) return;
    const int count = itemCount();
    // Kept before the index changes, because the item being left needs its own tween below.
    previous_Index = IndexSelected;
    IndexSelected += next ? 1 : -1;
    SelectionManager* g = GlobalVariables.get();
    if (g) {
        g->PlaySound(SelectionManager::kBrowseSound);
        const Ref<SceneObject>& behind = next ? g->Left : g->Right;
        const Ref<SceneObject>& ahead = next ? g->Right : g->Left;
        // After any step there is an item to go back to, so the arrow behind is switched on. The
        // arrow ahead goes off at the end: with five items, stepping from 3 to 4 switches the
        // right one off.
        SetArrow(behind, true);
        const bool atEnd = next ? IndexSelected >= count - 1 : IndexSelected <= 0;
        SetArrow(ahead, !atEnd);
    }
    Can_Click = false;  // the step's "Scale" tween gives it back through Allow_Click(true)
    // The arriving item scales up while the one left behind scales out. Items without a
    // TweenPlayer are skipped.
    if (ItemsManager* item = ItemAt(IndexSelected))
        if (TweenPlayer* tweens = item->sceneObject().GetComponent<TweenPlayer>()) tweens->Restart("Scale");
    if (ItemsManager* item = ItemAt(previous_Index))
        if (TweenPlayer* tweens = item->sceneObject().GetComponent<TweenPlayer>())
            tweens->Restart("Scale_Out");
    UpdateValues();
}

void SelectorManager::Allow_Click(bool Clickable) {
    Can_Click = Clickable;
}

// Requires a SelectionManager, since the arrows that decide the matter belong to it.
bool SelectorManager::CanBrowse(bool next) const {
    const SelectionManager* g = GlobalVariables.get();
    return g && Can_Click && !m_Chosen && ArrowTakesPresses(next ? g->Right : g->Left);
}

// Takes a single step towards the item, even if it is further away: with item 1 in front, showing
// item 4 moves to item 2. Nothing happens for the item already in front or one that is not in the
// carousel.
void SelectorManager::Show(const ItemsManager& item) {
    for (int i = 0; i < itemCount(); ++i) {
        if (ItemAt(i) != &item || i == IndexSelected) continue;
        const bool next = i > IndexSelected;
        if (CanBrowse(next)) Pressed(next);
        return;
    }
}

void SelectorManager::Purchase() {
    ItemsManager* shown = current.get();
    SelectionManager* g = GlobalVariables.get();
    if (!shown || m_Chosen) return;
    if (!shown->Locked) {
        // A second tap on Buy (or two fingers at once) after the purchase: it is already the child's.
        Log::Info("SelectorManager.Purchase: \"" + shown->sceneObject().name() + "\" is already owned");
        return;
    }
    const int coins = Prefs().GetInt(PreferenceKeys::Coins);
    // A price equal to the coins held is accepted and leaves 0. A negative price is refused, as
    // subtracting it would add coins.
    if (shown->Price < 0 || coins < shown->Price) {
        if (g) {
            // The notice is made visible before its tween is restarted, and no preference is
            // touched on this path.
            SetShown(g->No_Coins, true);
            if (SceneObject* notice = g->No_Coins.get())
                if (TweenPlayer* tweens = notice->GetComponent<TweenPlayer>()) tweens->Restart("Start");
            g->PlaySound(SelectionManager::kNoCoinsSound);
        }
        return;
    }
    // With 500 coins and a price of 300, 200 are stored. The count read above is the one reduced,
    // so nothing between the two lines should change the coins.
    Prefs().SetInt(PreferenceKeys::Coins, coins - shown->Price);
    // Ownership is saved under the object's name, so renaming a character's object in the scene
    // would lose the purchases already stored under the old name.
    Prefs().SetInt(shown->sceneObject().name(), 1);
    if (g) g->Update_Coins();
    // Checks the locks again and replaces the Buy button and price with Select.
    UpdateValues();
    if (g) g->PlaySound(SelectionManager::kChosenSound);
}

void SelectorManager::Select() {
    ItemsManager* shown = current.get();
    if (!shown || m_Chosen) return;
    if (shown->Locked) {
        Log::Info("SelectorManager.Select: \"" + shown->sceneObject().name() + "\" is locked; buy it first");
        return;
    }
    // Set before any effect starts, and not cleared by any method below. From here on, browsing,
    // buying and a second Select are refused while the farewell animation plays.
    m_Chosen = true;
    SelectionManager* g = GlobalVariables.get();
    SceneObject& character = shown->sceneObject();
    if (TweenPlayer* tweens = character.GetComponent<TweenPlayer>()) tweens->Restart("Fly_Up");
    if (g) g->PlaySound(SelectionManager::kChosenSound);
    if (StateMachine* machine = character.GetComponent<StateMachine>()) machine->Play("Selected");
    if (StateMachine* wings = shown->Wings.get()) wings->Play("Activate");
    const Vec3 at = character.transform().position();
    // The confetti appears above the character's ground position but at a fixed height, so tall
    // and short characters get it at the same level.
    Confetti_pos = Vec3(at.x, kConfettiHeight, at.z);
    if (g && g->Confetti)
        if (SceneObject* confetti = Instantiate(*g->Confetti))
            confetti->transform().SetPosition(Confetti_pos);
    // Saves the position in the carousel, not a name, so changing the order of the items changes
    // which character a stored value means.
    Prefs().SetInt(PreferenceKeys::SelectedCharacter, IndexSelected);
    if (g) {
        // Switches off the event system for the delay before the scene change.
        SetShown(g->Event_System, false);
        // Textures are matched to materials by index. With three materials and two skin textures,
        // the third material gets null, which removes any texture a previous character left there.
        for (std::size_t i = 0; i < g->Player_Mats.size(); ++i)
            if (Material* material = g->Player_Mats[i].get())
                material->SetTexture("_MainTex",
                                     i < shown->Skin_textures.size() ? shown->Skin_textures[i] : nullptr);
    }
    itemScript = shown;
    // The method is named by a string, so a rename is not caught by the compiler. The delay leaves
    // time for the animations started above before the scene change begins.
    Invoke("To_NextScene", kLeaveDelay);
    UsageStatistics::ReportScreenView("Character Skin Selected = " +
                                      TextFormat::Int(Prefs().GetInt(PreferenceKeys::SelectedCharacter)));
}

// Uses the same SelectionManager scene change as To_NextScene, so the two share its limit of one
// change at a time.
void SelectorManager::Back() {
    SelectionManager* g = GlobalVariables.get();
    if (!g) return;
    g->PlaySound(SelectionManager::kClickSound);
    g->LoadNewScene(kMainMenu);
}

void SelectorManager::To_NextScene() {
    if (SelectionManager* g = GlobalVariables.get()) g->LoadNewScene(kLevelSelect);
}

void SelectorManager::Earn_Coins() {
    Prefs().SetInt(PreferenceKeys::Coins, Prefs().GetInt(PreferenceKeys::Coins) + kReward);
    if (SelectionManager* g = GlobalVariables.get()) g->Update_Coins();
    AdvertGlue::ShowRewarded();
}

void SelectorManager::RateUs() {
    AdvertGlue::OpenRatingPage();
}

void SelectorManager::TrackSwipe() {
    // A drag that starts off the buttons and goes sideways far enough browses one step, as the
    // arrows would (and only where they would).
    if (Input::primaryPointerDown()) {
        // The check is made at the press, so a drag that begins on a button is ignored to its end,
        // while one that begins beside the buttons may finish over them. A touch is identified by
        // its finger id and the mouse by -1.
        m_SwipeTracking =
            !UiSystem::Current().IsPointerOverUi(Input::touchCount() > 0 ? Input::GetTouch(0).fingerId : -1);
        m_SwipeStartX = Input::primaryPointerPosition().x;
    }
    // Nothing is decided until the pointer is lifted; the carousel does not follow the finger
    // during the drag.
    if (!m_SwipeTracking || !Input::primaryPointerUp()) return;
    m_SwipeTracking = false;
    const float dx = Input::primaryPointerPosition().x - m_SwipeStartX;
    // The limit is a share of the screen width. With SwipeFraction at 0.1 on a screen 1000 pixels
    // wide, a move of 60 pixels is a tap, and one of -150 is a swipe to the next character.
    if (std::fabs(dx) < SwipeFraction * static_cast<float>(Input::screenWidth())) {
        TapAt(Input::primaryPointerPosition());
        return;
    }
    const bool next = dx < 0.0f;  // dragging the carousel left brings the next character in
    // A long swipe towards an end that has no further item does nothing; it is not treated as a
    // tap.
    if (CanBrowse(next)) Pressed(next);
}

void SelectorManager::TapAt(Vec2 screenPoint) {
    // A tap on a character beside the front one browses towards it.
    const Camera* camera = Camera::main();
    if (!camera) return;
    const Ray ray = camera->ScreenPointToRay(screenPoint);
    RaycastHit hit;
    // Only the collider reported by the ray is considered, so something in front of a character
    // takes the tap.
    if (!Physics::Raycast(ray.origin, ray.direction, hit) || !hit.collider) return;
    // The collider may sit on a child of the character, so the ItemsManager is looked for upwards
    // from it.
    if (const ItemsManager* item = hit.collider->sceneObject().GetComponentInParent<ItemsManager>())
        Show(*item);
}

void SelectorManager::OnFrame() {
    // Comes before the early return, so that input is read on frames when the carousel is at rest.
    TrackSwipe();
    // Movement waits until the pointer is released, then runs each frame until `pressed` is
    // cleared.
    if (!pressed || Input::primaryPointerHeld()) return;
    const CarouselLayout* layout = m_Layout.get();
    if (layout && layout->isRing()) {
        // With eight items the angle is 45, so index 2 turns the ring to 90 degrees.
        const Quat target = Euler(0.0f, angle * static_cast<float>(IndexSelected), 0.0f);
        const Quat now = Slerp(transform().rotation(), target, Time::deltaTime() * SelectionSpeed);
        // Easing covers a share of the remaining angle each frame, so a small gap is closed by
        // setting the exact target, which also ends the movement.
        if (Angle(now, target) < 0.05f) {
            transform().SetRotation(target);
            pressed = false;
        } else {
            transform().SetRotation(now);
        }
    } else {
        const Vec3 target = LinePlace(IndexSelected);
        const Vec3 now = Lerp(transform().position(), target, Time::fixedDeltaTime() * SelectionSpeed);
        const Vec3 gap = glm::abs(now - target);
        // Each axis must be within 0.05 of the target before the line snaps into place.
        if (gap.x < 0.05f && gap.y < 0.05f && gap.z < 0.05f) {
            transform().SetPosition(target);
            pressed = false;
        } else {
            transform().SetPosition(now);
        }
    }
    if (!FrameCamera) return;
    Transform* camera = m_MenuCamera.get();
    const ItemsManager* first = ItemAt(0);
    const ItemsManager* shown = ItemAt(IndexSelected);
    const Renderer* firstMesh = first ? first->ItemMesh() : nullptr;
    const Renderer* shownMesh = shown ? shown->ItemMesh() : nullptr;
    if (!camera || !firstMesh || !shownMesh) return;
    // Moves the camera sideways by 1.5 times the difference in height between the shown mesh's
    // centre and the first one's. With centres at 1.0 for the first and 1.4 for the shown, x grows
    // by 0.6; for item 0 the difference is zero and the target is the starting position. Measuring
    // from the saved start, not the present position, keeps the shifts from adding up.
    const float x = m_CameraStart.x + (firstMesh->bounds().center.y - shownMesh->bounds().center.y) * -1.5f;
    camera->SetPosition(
        Lerp(camera->position(), Vec3(x, m_CameraStart.y, m_CameraStart.z), Time::deltaTime() * 5.0f));
}

}  // namespace hw
