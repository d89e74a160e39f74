#pragma once
#include <string>

#include "core/CallbackList.h"
#include "platform/engine/Component.h"
#include "platform/engine/EventHook.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

class ControlGate;
class SceneObject;
class Transform;

/// The gameplay scene's hub, one per scene: binds the hero, runs the managers' init list once before
/// the first frame, and fans one frame hook and one physics-step hook out to the registered managers.
/// Also the home of a few scene-wide operations that event hooks call by name.
class GameManager final : public Component {
public:
    /// The scene's manager: the stored one while it lives, otherwise the first active GameManager of
    /// the loaded scenes (stored for next time), or none. Works before the manager's own creation hook.
    static Ref<GameManager> Instance();

    /// Each manager's Init, called once before the first frame; never cleared or called again.
    CallbackList m_InitAllBehavior{"m_InitAllBehavior"};
    /// Called once per rendered frame.
    CallbackList m_TickUpdate{"m_TickUpdate"};
    /// Called once per physics step.
    CallbackList m_FixedTickUpdate{"m_FixedTickUpdate"};

    /// Whether the game runs on a phone or tablet (the device service's answer: a touchscreen, or the
    /// "Device.Mobile" preference); set by the init pass. On it the camera turns by touch swipes.
    bool Mobile = false;
    /// The hero's animation state machine; the scene object carrying it is the hero.
    Ref<Component> Player;
    /// Invoked once, right after the init list has run.
    EventHook Starting_Event;

    /// The init pass: platform flag, frame rate 60, the hero's PlayerInput, the init list, then
    /// Starting_Event. Runs from the manager's before-first-frame hook.
    void InitAllBehavior();
    /// Opens or closes the hero's sampling gate; does nothing before the init pass has bound the hero.
    void SetControlls(bool value);
    /// Puts the hero at `t`'s world position and rotation in one step; nothing without a marker.
    void SetPlayerPosition(Transform* t);
    void TimeScale(float time);
    void Destroy_Object(SceneObject* obj);
    /// Writes `str` to the diagnostic log as one line; nothing is sent anywhere.
    void GoogleAnalytic(const std::string& str);

    /// The hero's control gate (its PlayerInput) bound by the init pass (none before it).
    const Ref<ControlGate>& controller() const { return Controller; }
    bool initialised() const { return m_Initialised; }

    static void Describe(TypeBuilder<GameManager>& type);

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnPhysicsStep() override;

private:
    SceneObject* Hero() const;

    Ref<ControlGate> Controller;
    bool m_Initialised = false;
    static Ref<GameManager> s_Instance;
};

}  // namespace hw
