/*
 * Runs the gameplay HUD: it keeps coins, hearts, settings, pause, the level's result and the scene
 * change in step with stored preferences and the game's time scale. Work arrives through
 * operations bound by name and through TickUpdate, which the GameManager calls while the component
 * is active. Three pieces of state steer the flow: the focus hold count, the outcome and the
 * leaving flag. An outcome is accepted only while none is set and no load has begun. Next, Restart
 * and LoadScene all end in LoadingScene, whose routine shows the loading panel, waits, loads, and
 * restores the HUD if the load fails.
 */
#include "levelflow/UIManager.h"

#include <algorithm>
#include <cmath>

#include "common/PreferenceKeys.h"
#include "core/GameManager.h"
#include "core/SceneManagers.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/input/VirtualInput.h"
#include "platform/kit/DamageReceiver.h"
#include "platform/math/Math.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Sprite.h"
#include "platform/scene/SceneLoader.h"
#include "platform/services/AdvertGlue.h"
#include "platform/services/TextFormat.h"
#include "platform/services/UsageStatistics.h"
#include "platform/tween/TweenPlayer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/PanelGroup.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"

namespace hw {
namespace {

PreferenceStore& Prefs() { return PreferenceStore::Current(); }

// An unassigned reference is skipped, so a HUD authored without some panel still works.
void SetActive(const Ref<SceneObject>& object, bool active) {
    if (SceneObject* o = object.get()) o->SetActive(active);
}

// Gives null both for an index past the end and for an empty slot, which lets the callers below
// use fixed indices on lists that may be shorter.
SceneObject* At(const std::vector<Ref<SceneObject>>& list, std::size_t index) {
    return index < list.size() ? list[index].get() : nullptr;
}

void SetActiveAt(const std::vector<Ref<SceneObject>>& list, std::size_t index, bool active) {
    if (SceneObject* o = At(list, index)) o->SetActive(active);
}

// Switches only the Image component; the object itself stays active, unlike in SetActiveAt.
void SetImageAt(const std::vector<Ref<SceneObject>>& list, std::size_t index, bool enabled) {
    if (SceneObject* o = At(list, index))
        if (Image* image = o->GetComponent<Image>()) image->SetEnabled(enabled);
}

// Appends the number to the prefix, so activity 3 with the start prefix is reported as "Level
// Started = 3".
void ReportWithActivity(const char* prefix, int activity) {
    std::string name = prefix;
    name += TextFormat::Int(activity);
    UsageStatistics::ReportScreenView(name);
}

}  // namespace

Ref<UIManager> UIManager::s_Instance;

Ref<UIManager> UIManager::Instance() {
    return FindSceneManager(s_Instance);
}

// The strings are the names by which fields, operations and state are looked up, odd spellings
// included; renaming one breaks whatever refers to it by that name.
void UIManager::Describe(TypeBuilder<UIManager>& type) {
    type.Field("InitFromGameManager", &UIManager::InitFromGameManager)
        .Field("ControlsGroup", &UIManager::ControlsGroup)
        .Field("Dialogue_Panel", &UIManager::Dialogue_Panel)
        .Field("Healthbar", &UIManager::Healthbar)
        .Field("representedDamageable", &UIManager::representedDamageable)
        .Field("Heart_Spirtes", &UIManager::Heart_Spirtes)
        .Field("MissionCompletePanel", &UIManager::MissionCompletePanel)
        .Field("MissionFailedPanel", &UIManager::MissionFailedPanel)
        .Field("Loading", &UIManager::Loading)
        .Field("LoadingSlider", &UIManager::LoadingSlider)
        .Field("Sound_Slider", &UIManager::Sound_Slider)
        .Field("Camera_Slider", &UIManager::Camera_Slider)
        .Field("Setting_Texts", &UIManager::Setting_Texts)
        .Field("Setting_Imgs", &UIManager::Setting_Imgs)
        .Field("stars", &UIManager::stars)
        .Field("Fix_Cam", &UIManager::Fix_Cam)
        .Field("Coin_Img", &UIManager::Coin_Img)
        .Field("Coins_Text", &UIManager::Coins_Text)
        .Field("Rewarded_coins", &UIManager::Rewarded_coins)
        .Field("Pause_Button", &UIManager::Pause_Button)
        .Field("Pause_Panel", &UIManager::Pause_Panel)
        .Field("Resume_Button", &UIManager::Resume_Button);
    type.Op("Focus", &UIManager::Focus)
        .Op("Init", &UIManager::Init)
        .Op("Load_Settings", &UIManager::Load_Settings)
        .Op("Update_Coins", &UIManager::Update_Coins)
        .Op("Coins_Collected", &UIManager::Coins_Collected)
        .Op("Earn_Battries", &UIManager::Earn_Battries)
        .Op("Double_Reward", &UIManager::Double_Reward)
        .Op("Set_PlayerHealth", &UIManager::Set_PlayerHealth)
        .Op("Add_Health", &UIManager::Add_Health)
        .Op("Pause_Btn", &UIManager::Pause_Btn)
        .Op("Pause_Gameplay", &UIManager::Pause_Gameplay)
        .Op("MissionComplete", &UIManager::MissionComplete)
        .Op("NexActivityUnlock", &UIManager::NexActivityUnlock)
        .Op("calculate_Stars", &UIManager::calculate_Stars)
        .Op("MissionFailed", &UIManager::MissionFailed)
        .Op("Next", &UIManager::Next)
        .Op("Restart", &UIManager::Restart)
        .Op("LoadScene", &UIManager::LoadScene)
        .Op("LoadingScene", &UIManager::LoadingScene)
        .Op("Sound_Toggle", &UIManager::Sound_Toggle)
        .Op("Camera_Toggle", &UIManager::Camera_Toggle)
        .Op("RateUs", &UIManager::RateUs)
        .Op("Destroy_Object", &UIManager::Destroy_Object)
        .Op("BoolFloat", &UIManager::BoolFloat)
        .Op("FloatBool", &UIManager::FloatBool)
        .Op("TickUpdate", &UIManager::TickUpdate);
    // Read-only views of private state; the outcome is given as a word, so its enum can stay
    // private.
    type.State("isFocus", [](const UIManager& u) { return u.isFocus; })
        .State("focusHolds", [](const UIManager& u) { return u.m_FocusHolds; })
        .State("paused", [](const UIManager& u) { return u.m_Paused; })
        .State("outcome", [](const UIManager& u) {
            return u.m_Outcome == Outcome::Completed ? "completed" : u.m_Outcome == Outcome::Failed ? "failed" : "none";
        })
        .State("leaving", [](const UIManager& u) { return u.m_Leaving; });
}

// Life cycle.

void UIManager::OnCreate() {
    // Init is handed over together with the flag; OnStart calls Init itself only when the flag is
    // off, so the two paths do not both run it.
    ClaimSceneManager<&UIManager::Init>(*this, s_Instance, InitFromGameManager);
    Update_Coins();
}

// Registration follows activation, so a switched-off HUD gets no ticks: its controls do not fade
// and the virtual Pause button goes unread.
void UIManager::OnActivate() { AddUpdate(); }

void UIManager::OnDeactivate() { RemoveUpdate(); }

void UIManager::OnStart() {
    SetActive(Dialogue_Panel, true);
    Load_Settings();
    if (!InitFromGameManager) Init();
    ReportWithActivity("Level Started = ", CurrentActivity());
}

// Without a hub nothing is registered and TickUpdate is not called through it. The same lookup in
// RemoveUpdate tolerates a hub that has already gone.
void UIManager::AddUpdate() {
    if (const Ref<GameManager> hub = GameManager::Instance()) hub->m_TickUpdate.Add<&UIManager::TickUpdate>(*this);
}

void UIManager::RemoveUpdate() {
    if (const Ref<GameManager> hub = GameManager::Instance()) hub->m_TickUpdate.Remove<&UIManager::TickUpdate>(*this);
}

// Starts the controls fully transparent; TickUpdate then fades them in as long as nothing holds
// the focus.
void UIManager::Init() {
    m_GameManager = GameManager::Instance();
    if (PanelGroup* group = ControlsGroup.get()) group->SetAlpha(0.0f);
}

void UIManager::TickUpdate() {
    if (PanelGroup* group = ControlsGroup.get()) {
        // Moves alpha by at most deltaTime per tick, so a full fade takes one second of that
        // clock: at 0.4 with a 0.1 step it goes to 0.5, or to 0.3 while focused. The input flags
        // below switch at once, without waiting for the fade.
        group->SetAlpha(MoveTowards(group->alpha, isFocus ? 0.0f : 1.0f, Time::deltaTime()));
        // Faded-out controls would still catch the pointer and hide what the focus shows (the
        // dialogue's continue button lies under the jump button), so they let it through meanwhile.
        group->blocksInput = !isFocus;
        group->interactable = !isFocus;
    }
    // Escape, P and a controller's Start arrive as the one virtual button, so they press whichever
    // of the two buttons is on offer, exactly as a finger would.
    if (VirtualInput::GetButtonDown("Pause")) {
        Button* button = m_Paused ? Resume_Button.get() : Pause_Button.get();
        // A hidden or disabled button is not clicked, so the key can do nothing that the screen
        // does not offer at that moment.
        if (button && button->isActiveAndEnabled()) button->Click();
    }
}

// Attention.

void UIManager::Focus(bool focus) {
    // Two takes followed by one release leave the count at 1, so the focus stays on; the guard on
    // the release keeps a surplus one from driving the count negative and swallowing a later take.
    if (focus)
        ++m_FocusHolds;
    else if (m_FocusHolds > 0)
        --m_FocusHolds;
    isFocus = m_FocusHolds > 0;
    if (const Ref<GameManager> hub = GameManager::Instance()) hub->SetControlls(!isFocus);
}

// Coins and hearts.

int UIManager::CurrentActivity() { return Prefs().GetInt(PreferenceKeys::Activity); }

void UIManager::AddCoins(int amount) {
    Prefs().SetInt(PreferenceKeys::Coins, Prefs().GetInt(PreferenceKeys::Coins) + amount);
}

void UIManager::Update_Coins() {
    TweenPlayer::RestartEverywhere("Coin_Added");
    TextFormat::AssignInt(m_CoinsText, Prefs().GetInt(PreferenceKeys::Coins));
    if (TextLabel* label = Coins_Text.get()) label->text.assign(m_CoinsText);
}

void UIManager::Coins_Collected(SceneObject* coin) {
    if (coin) {
        if (TweenPlayer* tweens = coin->GetComponent<TweenPlayer>()) {
            tweens->Restart("Move");
            tweens->Restart("Scale");
        }
    }
    if (SceneObject* icon = Coin_Img.get())
        if (TweenPlayer* tweens = icon->GetComponent<TweenPlayer>()) tweens->Restart("Coin_Collected");
    // The stored total has to change first, because Update_Coins reads it back from the
    // preferences to fill the label. A null coin only skips the coin's own tweens; it is still
    // counted.
    AddCoins(1);
    Update_Coins();
}

void UIManager::Earn_Battries() {
    AddCoins(kBatteryReward);
    Update_Coins();
    AdvertGlue::ShowInterstitial();
}

void UIManager::Double_Reward() {
    // The button sits on the completion panel; a second press (or a press with no completion) would
    // pay for a reward that was never earned.
    if (m_Outcome != Outcome::Completed || m_DoubleRewardPaid) {
        Log::Info(m_DoubleRewardPaid ? "Double_Reward: the reward of this level has already been doubled"
                                     : "Double_Reward: no mission has been completed; nothing to double");
        return;
    }
    m_DoubleRewardPaid = true;
    AddCoins(kDoubleReward);
    // The fixed text's 1000 is the mission reward of 500 plus the 500 added here.
    if (TextLabel* label = Rewarded_coins.get()) label->text = kDoubleRewardText;
    AdvertGlue::ShowRewarded();
}

// The -1 keeps a missing bar apart from a bar with no children: Add_Health falls back to the
// hero's maximum for the first and caps at 0 for the second.
int UIManager::HeartCount() const {
    if (SceneObject* bar = Healthbar.get()) return bar->transform().childCount();
    return -1;
}

// Redraws the hearts from the hit points. With 2 hit points and 5 hearts, children 0 and 1 get the
// full sprite and 2 to 4 the empty one; without a hero all count as empty. A child without an
// Image is skipped but still uses up its index.
void UIManager::Set_PlayerHealth() {
    SceneObject* bar = Healthbar.get();
    if (!bar) return;
    const DamageReceiver* hero = representedDamageable.get();
    const int hitPoints = hero ? hero->currentHitPoints : 0;
    const std::shared_ptr<Sprite> empty = Heart_Spirtes.size() > 0 ? Heart_Spirtes[0] : nullptr;
    const std::shared_ptr<Sprite> full = Heart_Spirtes.size() > 1 ? Heart_Spirtes[1] : nullptr;
    const int hearts = bar->transform().childCount();
    for (int i = 0; i < hearts; ++i) {
        if (Image* image = bar->transform().GetChild(i)->sceneObject().GetComponent<Image>())
            image->sprite = i < hitPoints ? full : empty;
    }
}

void UIManager::Add_Health(int healthPoints) {
    DamageReceiver* hero = representedDamageable.get();
    if (!hero) {
        Log::Warning("UIManager.Add_Health: representedDamageable is not set");
        return;
    }
    // The limit is inclusive: a hero with exactly 3 hit points can still be healed, one with 4
    // returns here without a redraw or an advert.
    if (hero->currentHitPoints > kHealthPickupLimit) return;
    // Never more hit points than hearts to show them (nor than the hero's maximum without hearts).
    const int hearts = HeartCount();
    const int ceiling = hearts >= 0 ? hearts : hero->maxHitPoints;
    // With 3 hit points, 5 hearts and a pickup of 4, the room left is 2, so 2 are added. The inner
    // max covers a hero already above the ceiling, where the room would be negative; a negative
    // pickup also ends up adding nothing.
    const int added = std::min(healthPoints, std::max(0, ceiling - hero->currentHitPoints));
    if (added > 0) hero->AddHealth(added);
    Set_PlayerHealth();
    AdvertGlue::ShowInterstitial();
}

// Pause.

void UIManager::ShowPauseButton(bool shown) {
    if (Button* button = Pause_Button.get()) button->sceneObject().SetActive(shown);
}

void UIManager::Pause_Btn() {
    // A second press must stop here: it would store the frozen scale of 0 as the one to restore,
    // and resuming would leave the game standing still.
    if (m_Paused) return;
    if (m_Outcome != Outcome::None || m_Leaving) {
        Log::Info("UIManager.Pause_Btn: the level is over; there is nothing to pause");
        return;
    }
    m_Paused = true;
    // A tutorial may already hold time still; resuming gives back that scale, not a running game.
    m_ScaleBeforePause = Time::timeScale();
    Time::SetTimeScale(0.0f);
    SetActive(Pause_Panel, true);
    ShowPauseButton(false);
    AdvertGlue::ShowInterstitial();
}

void UIManager::Pause_Gameplay(float t) {
    // NaN and infinity are turned away before any state changes, so a paused game stays paused
    // with its panel up.
    if (!std::isfinite(t)) {
        Log::Error("UIManager.Pause_Gameplay: " + TextFormat::Float(t) + " is not a time scale");
        return;
    }
    const bool resuming = m_Paused;
    m_Paused = false;
    SetActive(Pause_Panel, false);
    if (m_Outcome != Outcome::None) return;  // a result panel keeps the game frozen under it
    ShowPauseButton(!m_Leaving);
    // A resume with 1 means "as before": if the scale was 0.5 when the pause began, 0.5 comes
    // back. Any other value, or a call while not paused, is applied as given.
    Time::SetTimeScale(resuming && Approximately(t, 1.0f) ? m_ScaleBeforePause : t);
}

// The outcome.

bool UIManager::AcceptOutcome(const char* what) {
    if (m_Leaving) {
        Log::Info(std::string("UIManager.") + what + ": the level is being left; the report is ignored");
        return false;
    }
    if (m_Outcome != Outcome::None) {
        Log::Info(std::string("UIManager.") + what + ": this level's outcome is already shown; the report is ignored");
        return false;
    }
    return true;
}

void UIManager::MissionComplete() {
    if (!AcceptOutcome("MissionComplete")) return;
    // Set before Pause_Gameplay is called, which then only clears the pause flag and hides its
    // panel; with the outcome still None it would also bring back the pause button and the old
    // time scale.
    m_Outcome = Outcome::Completed;
    if (m_Paused) Pause_Gameplay(1.0f);
    ShowPauseButton(false);
    NexActivityUnlock();
    SetActive(MissionCompletePanel, true);
    AddCoins(kMissionReward);
    // Nothing in this class gives this hold back, so the hero's controls stay off under the result
    // panel even after other holders release theirs.
    Focus(true);
    calculate_Stars();
    Time::SetTimeScale(0.0f);
    AdvertGlue::ShowInterstitial();
    ReportWithActivity("Level Completed = ", CurrentActivity());
}

void UIManager::NexActivityUnlock() {
    PreferenceStore& prefs = Prefs();
    // Only finishing the newest unlocked level opens another: activity 5 with 5 unlocked gives 6,
    // while replaying activity 2 changes nothing. This relies on Activity still naming the level
    // just played; Next moves it on later.
    if (prefs.GetInt(PreferenceKeys::Activity) == prefs.GetInt(PreferenceKeys::UnlockedLevel))
        prefs.SetInt(PreferenceKeys::UnlockedLevel, prefs.GetInt(PreferenceKeys::UnlockedLevel) + 1);
    Log::Info("******** Unlocked Level = " + TextFormat::Int(prefs.GetInt(PreferenceKeys::UnlockedLevel)));
}

void UIManager::calculate_Stars() {
    const int n = Random::Shared().Range(0, 3);
    // The loop includes n, so at least one star is drawn: n = 1 lights stars 0 and 1. A list that
    // is too short ends the loop with a warning after lighting what it has.
    for (int i = 0; i <= n; ++i) {
        if (static_cast<std::size_t>(i) >= stars.size()) {
            Log::Warning("UIManager.calculate_Stars: " + TextFormat::Int(n + 1) + " stars drawn but only " +
                         TextFormat::Int(static_cast<int>(stars.size())) + " authored");
            break;
        }
        SetActive(stars[static_cast<std::size_t>(i)], true);
    }
}

void UIManager::MissionFailed() {
    if (!AcceptOutcome("MissionFailed")) return;
    // As in MissionComplete, the outcome precedes the unpausing. A failure pays no coins, unlocks
    // nothing and leaves Activity alone.
    m_Outcome = Outcome::Failed;
    if (m_Paused) Pause_Gameplay(1.0f);
    ShowPauseButton(false);
    SetActive(MissionFailedPanel, true);
    Focus(true);
    Time::SetTimeScale(0.0f);
    AdvertGlue::ShowInterstitial();
    ReportWithActivity("Level Failed = ", CurrentActivity());
}

// Leaving the level.

void UIManager::Next() {
    if (m_Leaving) return;  // a double tap starts one load and moves one level on
    PreferenceStore& prefs = Prefs();
    const int activity = prefs.GetInt(PreferenceKeys::Activity);
    // Activity 3 becomes 4; after the last level, 6, a random one is drawn instead of counting
    // past the end. The choice is stored before the load starts, since all levels use the same
    // gameplay scene.
    prefs.SetInt(PreferenceKeys::Activity,
                 activity == kLastLevel ? Random::Shared().Range(0, kLastLevel + 1) : activity + 1);
    Time::SetTimeScale(1.0f);
    LoadingScene(kGameplayScene);
}

// Activity is left as it is, so the gameplay scene loads again for the same level number.
void UIManager::Restart() { LoadingScene(kGameplayScene); }

void UIManager::LoadScene(const std::string& str) { LoadingScene(str); }

void UIManager::LoadingScene(const std::string& scene) {
    if (m_Leaving) {
        Log::Info("UIManager.LoadingScene: a scene is already loading; \"" + scene + "\" is ignored");
        return;
    }
    // Set before the routine starts, so a second request or an outcome report is refused from here
    // on, including during the delay before the actual load.
    m_Leaving = true;
    StartRoutine(LoadingRoutine(scene));
}

// The name is taken by value because the routine outlives its caller across the waits; Restart and
// Next pass a temporary string that is gone by then.
Routine UIManager::LoadingRoutine(std::string scene) {
    // Undoes the zero scale that a pause or a result panel may have left.
    Time::SetTimeScale(1.0f);
    m_Paused = false;
    SetActive(Pause_Panel, false);
    ShowPauseButton(false);
    SetActive(Loading, true);
    if (Slider* bar = LoadingSlider.get()) bar->SetValue(0.0f);
    // Real time: a report that freezes the game meanwhile must not hold the load back for ever.
    co_await WaitRealtime(kLoadingDelay);
    operation = SceneLoader::Current().LoadSceneAsync(scene);
    // Clearing the leaving flag lets another load be tried. The pause button returns only if the
    // level has no outcome yet, because a result panel would still be showing.
    if (!operation) {
        Log::Error("UIManager: the scene \"" + scene + "\" is not in the build list; the level goes on");
        SetActive(Loading, false);
        m_Leaving = false;
        ShowPauseButton(m_Outcome == Outcome::None);
        co_return;
    }
    operation->allowSceneActivation = true;
    while (!operation->isDone()) {
        // Tested on each pass, since a load that fails or is discarded might never report done and
        // would keep the loading panel up.
        if (operation->failed() || operation->discarded()) {
            Log::Error("UIManager: loading \"" + scene + "\" failed; the level goes on");
            SetActive(Loading, false);
            m_Leaving = false;
            ShowPauseButton(m_Outcome == Outcome::None);
            co_return;
        }
        // Scales the progress so that the bar is full when the load is ready to take over: 0.45 /
        // 0.9 shows as 0.5, and the clamp holds anything above 0.9 at 1.
        if (Slider* bar = LoadingSlider.get()) bar->SetValue(Clamp01(operation->progress() / kLoadedProgress));
        co_await NextFrame();
    }
}

// Settings.

void UIManager::Load_Settings() {
    PreferenceStore& prefs = Prefs();
    if (Slider* camera = Camera_Slider.get())
        camera->SetValue(prefs.GetFloat(PreferenceKeys::Camera) == 0.0f ? 1.0f : 0.0f);
    if (Slider* sound = Sound_Slider.get())
        sound->SetValue(prefs.GetFloat(PreferenceKeys::Sound) == 0.0f ? 1.0f : 0.0f);
    Sound_Toggle();
    Camera_Toggle();
}

// Applies the slider's present position and does not flip it, so calling it repeatedly is
// harmless. A value between 0 and 1 matches neither branch and changes nothing; a missing slider
// leaves audio and preference untouched.
void UIManager::Sound_Toggle() {
    const Slider* slider = Sound_Slider.get();
    if (!slider) return;
    if (slider->value() == 1.0f) {
        SetActiveAt(Setting_Texts, 0, false);
        SetActiveAt(Setting_Texts, 1, true);
        SetImageAt(Setting_Imgs, 0, true);
        SetImageAt(Setting_Imgs, 1, false);
        Audio::SetPaused(false);
        Prefs().SetFloat(PreferenceKeys::Sound, 0.0f);
    } else if (slider->value() == 0.0f) {
        SetActiveAt(Setting_Texts, 1, false);
        SetActiveAt(Setting_Texts, 0, true);
        SetImageAt(Setting_Imgs, 1, true);
        SetImageAt(Setting_Imgs, 0, false);
        Audio::SetPaused(true);
        Prefs().SetFloat(PreferenceKeys::Sound, 1.0f);
    }
}

void UIManager::Camera_Toggle() {
    const Slider* slider = Camera_Slider.get();
    if (!slider) return;
    if (slider->value() == 1.0f) {
        SetActiveAt(Setting_Texts, 2, false);
        SetActiveAt(Setting_Texts, 3, true);
        SetImageAt(Setting_Imgs, 2, true);
        SetImageAt(Setting_Imgs, 3, false);
        SetActive(Fix_Cam, false);
        // Stored inverted, like the sound: slider 1 writes 0 and switches Fix_Cam off, slider 0
        // writes 1 and switches it on. Load_Settings depends on this mapping when it turns the
        // value back into a position.
        Prefs().SetFloat(PreferenceKeys::Camera, 0.0f);
    } else if (slider->value() == 0.0f) {
        SetActiveAt(Setting_Texts, 3, false);
        SetActiveAt(Setting_Texts, 2, true);
        SetImageAt(Setting_Imgs, 3, true);
        SetImageAt(Setting_Imgs, 2, false);
        SetActive(Fix_Cam, true);
        Prefs().SetFloat(PreferenceKeys::Camera, 1.0f);
    }
}

// Small helpers bound by name.

void UIManager::RateUs() { AdvertGlue::OpenRatingPage(); }

void UIManager::Destroy_Object(SceneObject* obj) {
    if (obj) Destroy(*obj);
}

float UIManager::BoolFloat(bool Value, float PositiveValue, float NegativeValue) {
    return Value ? PositiveValue : NegativeValue;
}

// Only closeness to PositiveValue counts: with 1 and 0 as the pair, 0.5 gives false just as 0
// does. The third parameter is unused and keeps the signature parallel to BoolFloat.
bool UIManager::FloatBool(float value, float PositiveValue, float /*NegativeValue*/) {
    return Approximately(value, PositiveValue);
}

}  // namespace hw
