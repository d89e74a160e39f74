#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "autopilot/AutopilotRoute.h"
#include "autopilot/RouteStep.h"
#include "platform/engine/Object.h"
#include "platform/math/Math.h"

namespace hw {

class Button;
class Engine;
class SceneObject;

/// The scripted player of `--autoplay`. It drives the virtual controls the way a child would:
/// camera-relative stick values, the Jump and Staff buttons, and taps on the screen's buttons.
///
/// In a level with an `AutopilotRoute` it follows that route step by step and logs each step
/// ("Autopilot: Meadow_Hollow step 8/24: strike Bell_1/Awake (the first bell)"). Around the route it
/// behaves like a sensible player: it holds still while a dialogue, a focus shot or a cutscene has
/// the controls (tapping the dialogue's Next button as it goes); it strikes a creature or droid that
/// comes within reach and an acid blob flying at it; after a respawn it resumes at the last step
/// marked `resume`; when it has not moved for a while it jumps. At the completion panel it logs
/// "Autopilot: level complete" and (unless told not to) taps Next, so a run plays level after level;
/// at the failure panel it taps Restart.
///
/// In a scene without a route (the Sandbox) it plays the built-in tour: it runs to a checkpoint
/// short of the pit, jumps back, pushes the crate (slowly, stopping when it goes over an edge),
/// strikes the target and returns to the spawn, then starts again. Walks and pushes stop where the
/// ground ends ahead; a death lets go of the controls until the respawn.
class Autopilot {
public:
    struct Options {
        /// Tap Next on the completion panel (and Restart on the failure panel) after `panelDelay`
        /// seconds.
        bool pressNext = true;
        float panelDelay = 2.0f;
    };

    static constexpr const char* kFellCaption = "Demo: the hero fell; waiting for the respawn";
    static constexpr const char* kCompleteLine = "Autopilot: level complete";

    explicit Autopilot(Engine& engine);
    Autopilot(Engine& engine, Options options);

    /// Called before each engine frame with that frame's (real) time.
    void Update(float deltaTime);

    /// "Demo: walk to Dragable" or "Autopilot: walk to Bell_1", shown over the picture.
    const std::string& caption() const { return m_Caption; }
    /// Levels whose completion panel the autopilot has seen.
    int completions() const { return m_Completions; }
    /// Whether a completion panel is up now.
    bool atCompletionPanel() const { return m_AtPanel == Panel::Complete; }
    /// The route being followed; empty in the built-in tour.
    const AutopilotRoute* route() const { return m_Route.get(); }
    std::size_t stepIndex() const { return m_Index; }

private:
    enum class Panel { None, Complete, Failed };

    const std::vector<RouteStep>& steps() const;
    const RouteStep& current() const { return steps()[m_Index]; }
    /// Looks for the active level's route (when the last one is gone); switches mode accordingly.
    void FindRoute();
    void StartStep(std::size_t index);
    void Advance();
    void UpdateCaption();
    /// The step's object and point, looked up when the step starts.
    SceneObject* Lookup(const std::string& names) const;
    SceneObject* Hero();
    Vec3 WaypointOf(const RouteStep& step, SceneObject* target) const;

    Vec2 StickFor(Vec3 direction);
    void SetStick(Vec2 stick);
    void ReleaseControls();
    void PressJump();
    void ReleaseJump();
    void TapFire(float interval);
    /// Taps a screen button the way a finger would (pointer down over it now, up next frame); false
    /// when it is hidden, not interactable or covered.
    bool Tap(Button* button);

    /// Frame work that comes before the step; true when it took this frame.
    bool HandlePanels(float dt);
    bool HandleRespawn();
    bool HandleAttention(float dt);
    bool HandleThreats(float dt);
    void PlayStep(float dt);

    Engine& m_Engine;
    Options m_Options;
    Ref<SceneObject> m_Hero;
    std::int64_t m_NextHeroSearch = 0;  // frame count
    Ref<SceneObject> m_Camera;          // the "MainCamera", whose heading the stick is relative to
    Ref<AutopilotRoute> m_Route;
    std::vector<RouteStep> m_Tour;
    float m_RouteSearchWait = 0.0f;
    std::size_t m_Index = 0;
    std::size_t m_ResumeIndex = 0;
    bool m_RouteDone = false;
    bool m_RouteBound = false;  // following a route (which may since have gone with its scene)
    bool m_EverRouted = false;
    bool m_TourOn = false;
    float m_NoRouteTime = 0.0f;
    Ref<AutopilotRoute> m_EmptyRoute;
    double m_LevelStart = 0.0;  // game time when the route was taken up

    // The step in progress.
    Ref<SceneObject> m_Target;
    Ref<SceneObject> m_Destination;
    float m_Elapsed = 0.0f;
    float m_SinceTap = 0.0f;
    float m_PushHeight = 0.0f;
    bool m_Airborne = false;
    bool m_SawAttention = false;
    bool m_Skipped = false;
    Vec3 m_StuckFrom{0.0f};
    float m_StuckTime = 0.0f;
    bool m_Unsticking = false;
    float m_UnstickTime = 0.0f;
    float m_PlatformGap = -1.0f;  // a waited-for platform's distance from its point last frame

    // Controls.
    bool m_FireHeld = false;
    bool m_JumpHeld = false;
    bool m_MouseDown = false;

    // Around the route.
    bool m_WaitingForRespawn = false;
    Panel m_AtPanel = Panel::None;
    float m_PanelTime = 0.0f;
    bool m_PanelTapped = false;
    int m_Completions = 0;
    float m_SinceDialogueTap = 0.0f;
    bool m_WasFocused = false;
    Ref<SceneObject> m_Threat;
    float m_ThreatTime = 0.0f;
    Ref<SceneObject> m_IgnoredThreat;
    float m_IgnoreTime = 0.0f;

    std::string m_Caption;
};

}  // namespace hw
