/*
 * Runs a swipeable row of level cards and starts the level picked from it. `_currentPage` is the
 * shared state: SetPage changes it and refreshes the dots, the Play button and the card's
 * animation, while OnFrame separately eases `Content` to the place that page implies. A drag adds
 * a temporary offset to that place and, on release, may call SetPage. Open levels are not kept in
 * a variable: Unlocker hides lock icons according to saved progress and Unlocked reads those icons
 * back, so Unlocker has to run first. Both ways out of the screen end in LoadNewScene.
 */
#include "menus/ScrollSnapRect.h"

#include <algorithm>
#include <cmath>

#include "common/PreferenceKeys.h"
#include "platform/animation/StateMachine.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/input/Input.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Sprite.h"
#include "platform/services/AdvertGlue.h"
#include "platform/services/TextFormat.h"
#include "platform/services/UsageStatistics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

namespace hw {
namespace {

void PlaySound(const Ref<AudioSource>& source) {
    if (AudioSource* s = source.get()) s->Play();
}

// Returns null for a card with fewer than two children, since the lock is looked up by position
// (index 1) and not by name. Reordering a card's children would make another child act as the
// lock.
SceneObject* LockOf(SceneObject* card) {
    if (!card || card->transform().childCount() <= ScrollSnapRect::kLockChild) return nullptr;
    return &card->transform().GetChild(ScrollSnapRect::kLockChild)->sceneObject();
}

}  // namespace

Ref<ScrollSnapRect> ScrollSnapRect::s_Instance;

// Falls back to a scene search when no component has registered itself yet, and keeps the result
// for later calls. The result can still be empty, for instance when there is no current engine.
Ref<ScrollSnapRect> ScrollSnapRect::Instance() {
    if (!s_Instance && Engine::HasCurrent()) s_Instance = FindObjectOfType<ScrollSnapRect>();
    return s_Instance;
}

// The strings are separate from the C++ names, so renaming a member does not rename its entry
// here.
void ScrollSnapRect::Describe(TypeBuilder<ScrollSnapRect>& type) {
    type.Field("Levels", &ScrollSnapRect::Levels)
        .Field("Footer_Images", &ScrollSnapRect::Footer_Images)
        .Field("Replace_Images", &ScrollSnapRect::Replace_Images)
        .Field("Button_Sound", &ScrollSnapRect::Button_Sound)
        .Field("Select_Sound", &ScrollSnapRect::Select_Sound)
        .Field("Select_Btn", &ScrollSnapRect::Select_Btn)
        .Field("Loading", &ScrollSnapRect::Loading)
        .Field("Event_System", &ScrollSnapRect::Event_System)
        .Field("Loading_Slider", &ScrollSnapRect::Loading_Slider)
        .Field("Content", &ScrollSnapRect::Content)
        .Field("fastSwipeThresholdDistance", &ScrollSnapRect::fastSwipeThresholdDistance)
        .Field("fastSwipeThresholdTime", &ScrollSnapRect::fastSwipeThresholdTime)
        .Field("decelerationRate", &ScrollSnapRect::decelerationRate)
        .Field("startingPage", &ScrollSnapRect::startingPage)
        .Field("selectedPage", &ScrollSnapRect::selectedPage)
        .Field("unselectedPage", &ScrollSnapRect::unselectedPage)
        .Field("pageSelectionIcons", &ScrollSnapRect::pageSelectionIcons);
    type.Op("Unlocker", &ScrollSnapRect::Unlocker)
        .Op("Unlocker_Checker", &ScrollSnapRect::Unlocker_Checker)
        .Op("Update_FootBar", &ScrollSnapRect::Update_FootBar)
        .Op("Select_Level", &ScrollSnapRect::Select_Level)
        .Op("Select_Current", &ScrollSnapRect::Select_Current)
        .Op("Back", &ScrollSnapRect::Back)
        .Op("RateUs", &ScrollSnapRect::RateUs)
        .Op("LoadNewScene", &ScrollSnapRect::LoadNewScene)
        .Op("SetPage", &ScrollSnapRect::SetPage)
        .Op("NextScreen", &ScrollSnapRect::NextScreen)
        .Op("PreviousScreen", &ScrollSnapRect::PreviousScreen);
    type.State("_currentPage", [](const ScrollSnapRect& s) { return s._currentPage; })
        .State("loadingScene", [](const ScrollSnapRect& s) { return s.m_Change.busy(); });
}

void ScrollSnapRect::OnCreate() {
    // The first component created keeps the slot; a later one does not replace it while it is set.
    if (!s_Instance) s_Instance = this;
}

void ScrollSnapRect::OnStart() {
    // Locks are hidden before Unlocker_Checker runs, because that method decides whether Play can
    // be pressed from the lock icon's visibility.
    Unlocker();
    Unlocker_Checker();
    UsageStatistics::ReportScreenView("In Level Selection");
    if (startingPage != 0) SetPage(startingPage);
    // Places the content directly, so the screen opens on its page instead of sliding there from
    // page 0. With a page width of 400, page 2 puts it at x = -800.
    if (RectTransform* content = Content.get())
        content->anchoredPosition.x = -PageWidth() * static_cast<float>(_currentPage);
    // SetPage is skipped for a starting page of 0, so the dots need this call to be drawn at all
    // in that case.
    Update_FootBar();
}

void ScrollSnapRect::Unlocker() {
    const PreferenceStore& prefs = PreferenceStore::Current();
    // The saved level is inclusive: a value of 2 opens cards 0, 1 and 2, and a value of 0 still
    // opens the first card. The second test stops at the last card when the saved value is larger
    // than the list.
    for (int i = 0; i <= prefs.GetInt(PreferenceKeys::UnlockedLevel) && i < static_cast<int>(Levels.size());
         ++i)
        if (SceneObject* lock = LockOf(Levels[static_cast<std::size_t>(i)].get())) lock->SetActive(false);
}

// An index outside the list counts as locked, while a card that has no lock child counts as open.
bool ScrollSnapRect::Unlocked(int index) const {
    if (index < 0 || index >= static_cast<int>(Levels.size())) return false;
    const SceneObject* lock = LockOf(Levels[static_cast<std::size_t>(index)].get());
    return !lock || !lock->activeInHierarchy();
}

// Brings the Play button in line with the current card's lock and plays that card's "Open" state.
// The state is played for locked cards too; only the button depends on the lock.
void ScrollSnapRect::Unlocker_Checker() {
    if (SceneObject* select = Select_Btn.get())
        if (Button* button = select->GetComponent<Button>()) button->interactable = Unlocked(_currentPage);
    if (_currentPage >= 0 && _currentPage < static_cast<int>(Levels.size()))
        if (SceneObject* card = Levels[static_cast<std::size_t>(_currentPage)].get())
            if (StateMachine* machine = card->GetComponent<StateMachine>()) machine->Play("Open");
}

void ScrollSnapRect::Update_FootBar() {
    // Entry 0 is the sprite for ordinary dots and entry 1 the one for the current page. A missing
    // entry gives null, which is then assigned to the dots.
    const std::shared_ptr<Sprite> other = Replace_Images.size() > 0 ? Replace_Images[0] : nullptr;
    const std::shared_ptr<Sprite> shown = Replace_Images.size() > 1 ? Replace_Images[1] : nullptr;
    // Every dot is reset first, so the previously lit one needs no tracking.
    for (const Ref<Image>& dot : Footer_Images)
        if (Image* i = dot.get()) i->sprite = other;
    if (_currentPage >= 0 && static_cast<std::size_t>(_currentPage) < Footer_Images.size())
        if (Image* i = Footer_Images[static_cast<std::size_t>(_currentPage)].get()) i->sprite = shown;
}

void ScrollSnapRect::Select_Level(int index) {
    if (m_Change.busy()) return;  // a double tap stores one level and starts one load
    if (!Unlocked(index)) {
        Log::Info("ScrollSnapRect.Select_Level: level " + TextFormat::Int(index) + " is locked");
        return;
    }
    // The chosen index is stored before the load begins, so it is already in the preferences when
    // the next scene starts.
    PreferenceStore::Current().SetInt(PreferenceKeys::Activity, index);
    PlaySound(Select_Sound);
    if (SceneObject* events = Event_System.get()) events->SetActive(false);
    if (SceneObject* loading = Loading.get()) loading->SetActive(true);
    // The animation goes to the card on display, which need not be the card at `index` when the
    // caller passes another level.
    if (_currentPage >= 0 && _currentPage < static_cast<int>(Levels.size()))
        if (SceneObject* card = Levels[static_cast<std::size_t>(_currentPage)].get())
            if (StateMachine* machine = card->GetComponent<StateMachine>()) machine->Play("Open");
    LoadNewScene(kGameplay);
    AdvertGlue::ShowInterstitial();
}

void ScrollSnapRect::Select_Current() {
    Select_Level(_currentPage);
}

void ScrollSnapRect::Back() {
    if (m_Change.busy()) return;
    if (SceneObject* events = Event_System.get()) events->SetActive(false);
    if (SceneObject* loading = Loading.get()) loading->SetActive(true);
    LoadNewScene(kCharacterSelect);
}

void ScrollSnapRect::RateUs() {
    AdvertGlue::OpenRatingPage();
    PlaySound(Button_Sound);
}

void ScrollSnapRect::LoadNewScene(const std::string& sceneName) {
    // Begin must accept the change before the routine is started; a refusal leaves the running
    // change as it is.
    if (!m_Change.Begin("ScrollSnapRect", sceneName)) return;
    StartRoutine(m_Change.Run("ScrollSnapRect", sceneName, MenuSceneChange::kMenuWait, Loading,
                              Loading_Slider, Event_System));
}

// With five cards, a request for page 7 becomes 4 and one for -1 becomes 0; with no cards the
// result is 0. Asking for the page already shown returns before the sound, so pressing an arrow at
// either end is silent.
void ScrollSnapRect::SetPage(int page) {
    const int last = std::max(0, static_cast<int>(Levels.size()) - 1);
    page = std::clamp(page, 0, last);
    if (page == _currentPage) return;
    // Has to be set before the two refresh calls below, as both read it.
    _currentPage = page;
    PlaySound(Button_Sound);
    Update_FootBar();
    Unlocker_Checker();
}

void ScrollSnapRect::NextScreen() {
    SetPage(_currentPage + 1);
}

void ScrollSnapRect::PreviousScreen() {
    SetPage(_currentPage - 1);
}

// One page is as wide as this object's own rectangle. Without a rectangle the width is 0 and every
// page maps to x = 0.
float ScrollSnapRect::PageWidth() const {
    const RectTransform* viewport = sceneObject().GetComponent<RectTransform>();
    return viewport ? viewport->size().x : 0.0f;
}

void ScrollSnapRect::TrackDrag() {
    const RectTransform* viewport = sceneObject().GetComponent<RectTransform>();
    if (!viewport || m_Change.busy()) {
        m_Dragging = false;
        return;
    }
    const Vec2 pointer = Input::primaryPointerPosition();
    // Only a press that begins inside the viewport starts a drag; afterwards the pointer may leave
    // it without ending the drag.
    if (Input::primaryPointerDown() && viewport->screenRect().Contains(pointer)) {
        m_Dragging = true;
        m_DragStartX = pointer.x;
        m_DragStartTime = Time::unscaledTime();
    }
    if (!m_Dragging) return;
    // Pointer positions are in screen pixels but the content moves in layout units, so the
    // distance is divided by the viewport's scale. The lower bound prevents a division by zero.
    const float pixelsPerUnit = std::max(1e-3f, std::fabs(viewport->frame().scale.x));
    const float dx = pointer.x - m_DragStartX;
    if (Input::primaryPointerHeld() && !Input::primaryPointerUp()) {
        m_DragOffset = dx / pixelsPerUnit;
        return;
    }
    m_Dragging = false;
    // Clearing the offset on release lets OnFrame ease from where the finger left the content to
    // the chosen page.
    m_DragOffset = 0.0f;
    // A flick is measured in pixels and a long drag in layout units. At scale 2, a 150 pixel move
    // to the left is 75 units: too short for half of a 400 unit page, but with the default
    // thresholds it turns the page if made in under 0.3 seconds.
    const bool fast = Time::unscaledTime() - m_DragStartTime < fastSwipeThresholdTime &&
                      std::fabs(dx) > fastSwipeThresholdDistance;
    const bool far = std::fabs(dx / pixelsPerUnit) > PageWidth() * 0.5f;
    // Moving left (negative dx) brings in the next card. A release changes the page by one at
    // most, however far the drag went.
    if (fast || far) SetPage(_currentPage + (dx < 0.0f ? 1 : -1));
}

void ScrollSnapRect::OnFrame() {
    // Runs first so that the target below uses this frame's offset and page.
    TrackDrag();
    RectTransform* content = Content.get();
    if (!content) return;
    const float target = -PageWidth() * static_cast<float>(_currentPage) + m_DragOffset;
    // During a drag the content sits exactly under the finger; easing here would make it lag
    // behind.
    if (m_Dragging) {
        content->anchoredPosition.x = target;
        return;
    }
    content->anchoredPosition.x =
        Lerp(content->anchoredPosition.x, target, Time::unscaledDeltaTime() * decelerationRate);
    // Each easing step covers a share of the remaining gap, so the last half unit is closed by a
    // jump.
    if (std::fabs(content->anchoredPosition.x - target) < 0.5f) content->anchoredPosition.x = target;
}

}  // namespace hw
