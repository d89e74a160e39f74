#include "camera/CameraFocus.h"

#include "camera/CameraManager.h"
#include "common/FocusHolds.h"
#include "core/GameManager.h"
#include "platform/animation/StateMachine.h"
#include "platform/camerarig/VirtualCamera.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"

namespace hw {

void CameraFocus::Describe(TypeBuilder<CameraFocus>& type) {
    type.Field("FocusTimer", &CameraFocus::FocusTimer)
        .Field("Priority", &CameraFocus::Priority)
        .Field("BlendModeStart", &CameraFocus::BlendModeStart)
        .Field("BlendModeEnd", &CameraFocus::BlendModeEnd)
        .Field("OffControls", &CameraFocus::OffControls)
        .Field("OnControls", &CameraFocus::OnControls)
        .Field("StartDelay", &CameraFocus::StartDelay)
        .Field("StartEventDelay", &CameraFocus::StartEventDelay)
        .Field("EndEventDelay", &CameraFocus::EndEventDelay)
        .Field("EndManually", &CameraFocus::EndManually)
        .Field("VirtualCameraFocus", &CameraFocus::VirtualCameraFocus)
        .Field("FollowPlayer", &CameraFocus::FollowPlayer)
        .Field("LookAtPlayer", &CameraFocus::LookAtPlayer)
        .Field("DisableAtEnd", &CameraFocus::DisableAtEnd)
        .Field("On_VirtualCameraFocus_Start", &CameraFocus::On_VirtualCameraFocus_Start)
        .Field("On_VirtualCameraFocus_End", &CameraFocus::On_VirtualCameraFocus_End);
    type.Op("Focus", &CameraFocus::Focus).Op("FocusEnd", &CameraFocus::FocusEnd);
    type.State("live", [](const CameraFocus& f) { return f.m_Live; });
}

void CameraFocus::OnStart() {
    if (VirtualCameraFocus)
        VirtualCameraFocus->sceneObject().SetActive(false);
    else
        Log::Warning("CameraFocus on " + sceneObject().path() + ": VirtualCameraFocus is not set; its shots show nothing");
}

void CameraFocus::OnDeactivate() {
    // The routines stop with the object; a shot cut off this way must not keep the child's attention.
    m_FocusRoutine = {};
    m_EndRoutine = {};
    if (FocusHolds::holds(*this)) FocusHolds::Hold(*this, false);
}

void CameraFocus::Focus() {
    // One routine per shot: a second Focus() restarts the shot rather than racing the first.
    StopRoutine(m_FocusRoutine);
    StopRoutine(m_EndRoutine);
    m_FocusRoutine = StartRoutine(FocusRoutine());
}

void CameraFocus::FocusEnd() {
    StopRoutine(m_FocusRoutine);  // also a shot still waiting out its StartDelay
    m_FocusRoutine = {};
    StopRoutine(m_EndRoutine);
    m_EndRoutine = StartRoutine(EndRoutine());
}

void CameraFocus::SwitchShotOn() {
    if (const Ref<CameraManager> cameras = CameraManager::Instance()) cameras->BlendModeChange(BlendModeStart);
    m_Live = true;
    if (!VirtualCameraFocus) return;
    VirtualCameraFocus->sceneObject().SetActive(true);
    VirtualCameraFocus->priority = Priority;
    const Ref<GameManager> hub = GameManager::Instance();
    Transform* hero = hub && hub->Player ? &hub->Player->transform() : nullptr;
    if (FollowPlayer) VirtualCameraFocus->follow = hero;
    if (LookAtPlayer) VirtualCameraFocus->lookAt = hero;
}

void CameraFocus::SwitchShotOff() {
    m_Live = false;
    if (!VirtualCameraFocus) return;
    VirtualCameraFocus->sceneObject().SetActive(false);
    VirtualCameraFocus->priority = 0;
}

void CameraFocus::TakeControls() {
    FocusHolds::Hold(*this, OffControls);
    // A shot that leaves the controls on does not hand them back while something else holds the focus.
    if (!OffControls && !FocusHolds::hudFocused())
        if (const Ref<GameManager> hub = GameManager::Instance()) hub->SetControlls(true);
}

void CameraFocus::ReturnControls() {
    if (OnControls) {
        FocusHolds::Hold(*this, false);
        if (!FocusHolds::hudFocused())
            if (const Ref<GameManager> hub = GameManager::Instance()) hub->SetControlls(true);
    } else {
        FocusHolds::HandOver(*this);  // the next owner (a dialogue, a cutscene) takes it over
    }
}

void CameraFocus::EndShot() {
    // The controls first: an end hook that starts a dialogue then takes over a handed-over focus, and
    // that dialogue's own end gives it back.
    ReturnControls();
    On_VirtualCameraFocus_End.Invoke();
}

Routine CameraFocus::FocusRoutine() {
    if (VirtualCameraFocus) {
        if (auto* animator = VirtualCameraFocus->GetComponent<StateMachine>())
            if (const Ref<CameraManager> cameras = CameraManager::Instance()) cameras->AddCameraAnimator(animator);
    }
    co_await Wait(StartDelay);
    SwitchShotOn();
    TakeControls();
    co_await Wait(StartEventDelay);
    On_VirtualCameraFocus_Start.Invoke();
    co_await Wait(FocusTimer);
    if (const Ref<CameraManager> cameras = CameraManager::Instance()) cameras->BlendModeChange(BlendModeEnd);
    co_await Wait(kEndBlendSettle);
    if (EndManually) {
        m_FocusRoutine = {};
        co_return;
    }
    SwitchShotOff();
    co_await Wait(EndEventDelay);
    m_FocusRoutine = {};
    EndShot();
}

Routine CameraFocus::EndRoutine() {
    SwitchShotOff();
    co_await Wait(EndEventDelay);
    m_EndRoutine = {};
    EndShot();
    sceneObject().SetActive(!DisableAtEnd);
}

}  // namespace hw
