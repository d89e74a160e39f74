#pragma once
#include "platform/camerarig/BlendDefinition.h"
#include "platform/engine/Component.h"
#include "platform/engine/EventHook.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

class VirtualCamera;

/// A scripted camera shot (a door opening, a target, a reward): brings its own virtual camera in
/// front of the gameplay camera for `FocusTimer` seconds, optionally taking the child's attention
/// (the hero's controls) meanwhile, and hands back with authored blends. `Focus()` starts it (again,
/// from the beginning, if it runs); `FocusEnd()` ends it, also a shot still waiting to start.
/// All waits count game time, so a shot stands still while the time scale is 0.
class CameraFocus final : public Component {
public:
    static constexpr float kEndBlendSettle = 0.1f;

    float FocusTimer = 5.0f;
    int Priority = 11;
    BlendDefinition BlendModeStart;
    BlendDefinition BlendModeEnd;
    /// Take the controls away during the shot.
    bool OffControls = true;
    /// Give the controls back at the end; false leaves the focus to whatever follows (a dialogue, a
    /// cutscene), which then owns it.
    bool OnControls = true;
    float StartDelay = 0.0f;
    float StartEventDelay = 0.0f;
    float EndEventDelay = 0.0f;
    /// Hold the shot until FocusEnd().
    bool EndManually = false;
    Ref<VirtualCamera> VirtualCameraFocus;
    bool FollowPlayer = false;
    bool LookAtPlayer = false;
    /// FocusEnd() deactivates this object at its end.
    bool DisableAtEnd = true;
    EventHook On_VirtualCameraFocus_Start;
    EventHook On_VirtualCameraFocus_End;

    void Focus();
    void FocusEnd();

    /// The shot's camera is on (between the switch and switching it off).
    bool live() const { return m_Live; }

    static void Describe(TypeBuilder<CameraFocus>& type);

    void OnStart() override;
    void OnDeactivate() override;

private:
    Routine FocusRoutine();
    Routine EndRoutine();
    void SwitchShotOn();
    void SwitchShotOff();
    void TakeControls();
    void ReturnControls();
    void EndShot();

    RoutineHandle m_FocusRoutine;
    RoutineHandle m_EndRoutine;
    bool m_Live = false;
};

}  // namespace hw
