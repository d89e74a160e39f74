#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/IUpdateOptimizer.h"
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

class Button;
class DamageReceiver;
class GameManager;
class PanelGroup;
class SceneLoadOperation;
class SceneObject;
class Slider;
class Sprite;
class TextLabel;

/// The gameplay scene's heads-up display and the place where a level ends: coins and hearts, the
/// controls fading while something else holds the child's attention, pause, the sound and camera
/// settings, and the mission-complete and mission-failed panels with their reward, stars, next,
/// restart and loading bar. One per gameplay scene, initialised through the hub's init list.
///
/// Attention is held, not switched: each `Focus(true)` takes one hold (a focus shot, a dialogue, a
/// cutscene, a result panel) and each `Focus(false)` gives one back; the hero's controls return and
/// the on-screen controls fade in only when the last hold is released. A `Focus(false)` with no hold
/// taken does nothing, so a caller gives back only what it took.
///
/// A level's outcome is reported once: after the first `MissionComplete` or `MissionFailed` the
/// others pay nothing and show nothing, and once a scene load has started (next, restart, a menu)
/// no outcome and no second load is accepted.
class UIManager final : public Component, public IUpdateOptimizer {
public:
    static constexpr int kMissionReward = 500;
    static constexpr int kBatteryReward = 50;
    static constexpr int kDoubleReward = 500;
    static constexpr int kLastLevel = 6;
    /// Add_Health adds hit points only while the hero has at most this many.
    static constexpr int kHealthPickupLimit = 3;
    /// Seconds (real time) the loading panel shows before the load starts.
    static constexpr float kLoadingDelay = 2.0f;
    /// A background load reports this progress when it has loaded and waits to take over.
    static constexpr float kLoadedProgress = 0.9f;
    static constexpr const char* kGameplayScene = "Gameplay";
    static constexpr const char* kDoubleRewardText = "Rewarded  Coins  :  1000";

    /// The stored HUD while it lives, else the first active one of the loaded scenes, or none.
    static Ref<UIManager> Instance();

    bool InitFromGameManager = true;
    /// The on-screen controls, faded out while the HUD is focused.
    Ref<PanelGroup> ControlsGroup;
    /// The dialogue box's panel; activated when the HUD starts.
    Ref<SceneObject> Dialogue_Panel;
    /// Its children are the heart images, in order; their count is the most hearts shown.
    Ref<SceneObject> Healthbar;
    /// The hero's damage receiver, source of the hit points.
    Ref<DamageReceiver> representedDamageable;
    /// [0] empty heart, [1] full heart.
    std::vector<std::shared_ptr<Sprite>> Heart_Spirtes;
    Ref<SceneObject> MissionCompletePanel;
    Ref<SceneObject> MissionFailedPanel;
    Ref<SceneObject> Loading;
    Ref<Slider> LoadingSlider;
    /// Two-state switches: 1 = sound on / normal camera, 0 = sound off / fixed camera.
    Ref<Slider> Sound_Slider;
    Ref<Slider> Camera_Slider;
    /// [0] sound-on label, [1] sound-off label, [2] normal-camera label, [3] fixed-camera label.
    std::vector<Ref<SceneObject>> Setting_Texts;
    /// The switch images paired with Setting_Texts (each object carries an Image).
    std::vector<Ref<SceneObject>> Setting_Imgs;
    /// The completion panel's three stars, authored inactive.
    std::vector<Ref<SceneObject>> stars;
    /// The fixed-camera object, active only while the camera setting is "fixed".
    Ref<SceneObject> Fix_Cam;
    Ref<SceneObject> Coin_Img;
    Ref<TextLabel> Coins_Text;
    Ref<TextLabel> Rewarded_coins;
    /// The pause button: hidden while paused and while a result panel is up. Escape, P and a
    /// controller's Start (the virtual button "Pause") press it, or Resume_Button while paused.
    Ref<Button> Pause_Button;
    /// The pause panel, shown by Pause_Btn and hidden on resume.
    Ref<SceneObject> Pause_Panel;
    Ref<Button> Resume_Button;

    // Operations bound to buttons, sliders and event hooks by name.
    /// Takes (true) or gives back (false) one hold on the player's attention.
    void Focus(bool focus);
    void Init();
    void Load_Settings();
    void Update_Coins();
    void Coins_Collected(SceneObject* coin);
    void Earn_Battries();
    void Double_Reward();
    void Set_PlayerHealth();
    void Add_Health(int healthPoints);
    void Pause_Btn();
    void Pause_Gameplay(float t);
    void MissionComplete();
    void NexActivityUnlock();
    void calculate_Stars();
    void MissionFailed();
    void Next();
    void Restart();
    void LoadScene(const std::string& str);
    /// Starts the loading routine for `scene` (ignored while a load is already under way).
    void LoadingScene(const std::string& scene);
    void Sound_Toggle();
    void Camera_Toggle();
    void RateUs();
    void Destroy_Object(SceneObject* obj);
    float BoolFloat(bool Value, float PositiveValue, float NegativeValue);
    bool FloatBool(float value, float PositiveValue, float NegativeValue);

    void TickUpdate() override;
    void AddUpdate() override;
    void RemoveUpdate() override;

    // What tests and dumps read.
    bool isFocused() const { return m_FocusHolds > 0; }
    int focusHolds() const { return m_FocusHolds; }
    bool paused() const { return m_Paused; }
    bool outcomeReported() const { return m_Outcome != Outcome::None; }
    bool completed() const { return m_Outcome == Outcome::Completed; }
    bool failed() const { return m_Outcome == Outcome::Failed; }
    bool leaving() const { return m_Leaving; }
    const std::shared_ptr<SceneLoadOperation>& loadOperation() const { return operation; }

    static void Describe(TypeBuilder<UIManager>& type);

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnStart() override;

private:
    enum class Outcome : std::uint8_t { None, Completed, Failed };

    Routine LoadingRoutine(std::string scene);
    /// False (and a log line naming `what`) once the level's outcome is known or a load has begun.
    bool AcceptOutcome(const char* what);
    void ShowPauseButton(bool shown);
    /// Adds `amount` to "coins".
    static void AddCoins(int amount);
    static int CurrentActivity();
    /// The hearts' count, or -1 without a Healthbar.
    int HeartCount() const;

    std::shared_ptr<SceneLoadOperation> operation;
    /// Mirrors the holds (true while any is taken), as the scene and dumps know it.
    bool isFocus = false;
    Ref<GameManager> m_GameManager;
    int m_FocusHolds = 0;
    Outcome m_Outcome = Outcome::None;
    bool m_DoubleRewardPaid = false;
    bool m_Paused = false;
    float m_ScaleBeforePause = 1.0f;
    bool m_Leaving = false;
    std::string m_CoinsText;  // reused, so refreshing the label allocates only when it grows
    static Ref<UIManager> s_Instance;
};

}  // namespace hw
