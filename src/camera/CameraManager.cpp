/*
 * Turns player input into the heading and height input of the main free-look camera, and carries
 * out camera requests from other code such as CameraFocus. Init gathers the references first: the
 * camera on the brain's object, the hero's input and the state machines used for shaking. After
 * that the hub's tick list calls TickUpdate while the component is active, and CameraInputCheck
 * picks touch or mouse and stick and writes the result into the rig's two axis inputs. The rig
 * itself does the turning, so an input value stays in force until something here overwrites it.
 */
#include "camera/CameraManager.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/GameManager.h"
#include "core/SceneManagers.h"
#include "platform/animation/StateMachine.h"
#include "platform/camerarig/CameraBrain.h"
#include "platform/camerarig/FreeLookCamera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/input/VirtualInput.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiSystem.h"
#include "player/PlayerInput.h"

namespace hw {

Ref<CameraManager> CameraManager::s_Instance;

Ref<CameraManager> CameraManager::Instance() { return FindSceneManager(s_Instance); }

void CameraManager::Describe(TypeBuilder<CameraManager>& type) {
    // The camera, gameManager and Controller references are not content fields; Init fills them.
    type.Field("InitFromGameManager", &CameraManager::InitFromGameManager)
        .Field("CameraBrain", &CameraManager::CameraBrain)
        .Field("MainCamera", &CameraManager::MainCamera)
        .Field("Fixed_cam", &CameraManager::Fixed_cam)
        .Field("DragDegreesPerPixel", &CameraManager::DragDegreesPerPixel)
        .Field("StickDegreesPerSecond", &CameraManager::StickDegreesPerSecond);
    type.Op("Init", &CameraManager::Init)
        .Op("TickUpdate", &CameraManager::TickUpdate)
        .Op("CameraInputCheck", &CameraManager::CameraInputCheck)
        .Op("Enable_reCentring", &CameraManager::Enable_reCentring)
        .Op("Shake", &CameraManager::Shake)
        .Op("Change_Blend_Speed", &CameraManager::Change_Blend_Speed)
        .Op("BlendModeChange", &CameraManager::BlendModeChange)
        .Op("Switch_Cam", &CameraManager::Switch_Cam)
        .Op("CameraRotateTo", &CameraManager::CameraRotateTo)
        .Op("AddCameraAnimator", &CameraManager::AddCameraAnimator);
    type.State("cameraAnimatorCount", [](const CameraManager& m) { return m.CameraAnimators.size(); });
    type.State("hasController", [](const CameraManager& m) { return static_cast<bool>(m.Controller); });
}

void CameraManager::OnCreate() { ClaimSceneManager<&CameraManager::Init>(*this, s_Instance, InitFromGameManager); }

// Covers the case where the hub's init list does not run Init; with the flag true, Init is left to
// that list.
void CameraManager::OnStart() {
    if (!InitFromGameManager) Init();
}

void CameraManager::OnActivate() {
    AddUpdate();
}

void CameraManager::OnDeactivate() {
    RemoveUpdate();
}

// The hub has to exist when the component is activated, since this is the one place that joins its
// tick list.
void CameraManager::AddUpdate() {
    if (const Ref<GameManager> hub = GameManager::Instance())
        hub->m_TickUpdate.Add<&CameraManager::TickUpdate>(*this);
}

void CameraManager::RemoveUpdate() {
    if (const Ref<GameManager> hub = GameManager::Instance())
        hub->m_TickUpdate.Remove<&CameraManager::TickUpdate>(*this);
}

void CameraManager::TickUpdate() {
    CameraInputCheck();
}

// CameraInputCheck asks for the camera every frame, so the flag keeps a missing camera from
// filling the log. It is mutable because this lookup is const.
FreeLookCamera* CameraManager::Main() const {
    if (FreeLookCamera* main = MainCamera.get()) return main;
    if (!m_ReportedNoMainCamera) {
        m_ReportedNoMainCamera = true;
        Log::Warning("CameraManager on " + sceneObject().path() +
                     (MainCamera.isSet() ? ": MainCamera no longer exists" : ": MainCamera is not set"));
    }
    return nullptr;
}

// Can run again: the camera and Controller are cleared before they are looked up, and
// AddCameraAnimator refuses duplicates.
void CameraManager::Init() {
    gameManager = GameManager::Instance();
    FreeLookCamera* main = Main();
    if (main) {
        if (auto* animator = main->GetComponent<StateMachine>())
            AddCameraAnimator(animator);
        else
            Log::Warning("CameraManager: MainCamera \"" + main->sceneObject().name() +
                         "\" has no StateMachine, so Shake plays nothing on it");
        // The rig reads no named input for the heading: CameraInputCheck writes its input value.
        main->xAxis.inputAxisName.clear();
    }
    camera = nullptr;
    if (CameraBrain) {
        camera = CameraBrain->GetComponent<hw::Camera>();
        if (!camera)
            Log::Warning("CameraManager: the CameraBrain's object \"" + CameraBrain->sceneObject().name() +
                         "\" has no Camera; the cull distances are not set");
    } else {
        Log::Warning("CameraManager on " + sceneObject().path() + ": CameraBrain is not set");
    }
    Controller = nullptr;
    // The hero is read from the hub here and not looked up again later, so the hub's Player must
    // be set before Init runs.
    if (gameManager && gameManager->Player) Controller = gameManager->Player->GetComponent<PlayerInput>();
    if (!Controller)
        Log::Warning("CameraManager: the hero has no PlayerInput; the camera turns without a control gate");
    if (camera) {
        std::array<float, Layers::kCount> distances{};  // 0: the far plane
        // Distances are indexed by layer, so just entry 11 becomes 35 and the others keep 0.
        distances[kDetailLayer] = kDetailCullDistance;
        camera->SetLayerCullDistances(distances);
    }
}

void CameraManager::CameraInputCheck() {
    FreeLookCamera* main = Main();
    if (!main) return;
    float& x = main->xAxis.inputAxisValue;
    float& y = main->yAxis.inputAxisValue;
    // The axes are zeroed, not merely left alone: a swipe in progress when control is taken away
    // would otherwise keep turning the camera.
    if (Controller && !Controller->CanControl) {
        x = 0.0f;
        y = 0.0f;
        return;
    }
    if (gameManager && gameManager->Mobile)
        TouchInput(*main, x, y);
    else
        MouseInput(*main, x, y);
}

float CameraManager::DragInputPerPixel(const FreeLookCamera& main) const {
    // The rig turns by input × speed × frame time; a drag is a distance, so the input is divided by
    // the frame time and a drag turns the same at every frame rate.
    const float perSecond = std::abs(main.xAxis.maxSpeed) * Time::deltaTime();
    // With a maxSpeed of 300 and a frame of 0.02 s, perSecond is 6 and the result 0.2 / 6 = 0.033.
    // A 10 pixel drag then gives 0.33, which the rig turns into 0.33 × 300 × 0.02 = 2 degrees. The
    // zero check avoids a division by zero on a frame without time.
    return perSecond > 0.0f ? DragDegreesPerPixel / perSecond : 0.0f;
}

void CameraManager::TouchInput(const FreeLookCamera& main, float& x, float& y) const {
    InputSystem& input = Input::system();
    if (input.touchCount() == 0) {
        x = 0.0f;
        y = 0.0f;
        return;
    }
    UiSystem& ui = Engine::Current().GetSystem<UiSystem>();
    // On a screen 1000 pixels wide the zone starts at 1000 / 2.5 = 400.
    const float swipeZoneStart = static_cast<float>(input.screenWidth()) / kSwipeZoneDivisor;
    const float perPixel = DragInputPerPixel(main);
    // Touches do not add up: each one that moved or ended writes both axes, so the last such touch
    // in the list decides.
    for (const Touch& touch : input.touches()) {
        if (ui.IsPointerOverUi(touch.fingerId)) continue;
        // Tested without the swipe zone, so a finger that slid out of the zone to the left still
        // stops the turn when lifted.
        if (touch.phase == TouchPhase::Ended) {
            x = 0.0f;
            y = 0.0f;
        } else if (touch.phase == TouchPhase::Moved && touch.position.x > swipeZoneStart) {
            x = perPixel * touch.deltaPosition.x;
            y = perPixel * touch.deltaPosition.y;
        }
        // Began, Stationary and Canceled leave the last input in force.
    }
}

void CameraManager::MouseInput(const FreeLookCamera& main, float& x, float& y) const {
    // A held middle button takes precedence; the stick is not read in that frame.
    if (Input::GetMouseButton(kMiddleMouseButton)) {
        // The engine's mouse axes are the pointer's movement in pixels × kMouseAxisScale.
        const float perPixel = DragInputPerPixel(main) / InputSystem::kMouseAxisScale;
        y = perPixel * Input::GetAxis("Mouse Y");
        x = perPixel * Input::GetAxis("Mouse X");
        return;
    }
    // The camera stick is a rate: full tilt (1) turns StickDegreesPerSecond.
    const float speed = std::abs(main.xAxis.maxSpeed);
    // No frame time here, unlike a drag, because the rig already multiplies by it. With a maxSpeed
    // of 300 full tilt gives 120 / 300 = 0.4, and 0.4 × 300 is 120 degrees per second.
    const float perTilt = speed > 0.0f ? StickDegreesPerSecond / speed : 0.0f;
    x = perTilt * VirtualInput::GetAxis("Mouse X");
    y = perTilt * VirtualInput::GetAxis("Mouse Y");
}

void CameraManager::Enable_reCentring(bool isActive) {
    if (FreeLookCamera* main = Main()) main->SetRecentering(isActive);
}

void CameraManager::Shake() {
    // References whose state machine is gone stay in the list and are skipped.
    for (const Ref<StateMachine>& animator : CameraAnimators)
        if (animator) animator->Play("HitCamera");
}

// Changes the duration alone and keeps the rest of the default blend, until BlendModeChange
// replaces the whole of it.
void CameraManager::Change_Blend_Speed(float speed) {
    if (CameraBrain) CameraBrain->defaultBlend.duration = speed;
}

// The blend stays the default until the next call. CameraFocus therefore calls this before it
// switches its virtual camera on or off.
void CameraManager::BlendModeChange(BlendDefinition Blend) {
    if (CameraBrain) CameraBrain->defaultBlend = std::move(Blend);
}

void CameraManager::Switch_Cam(bool Switch) {
    if (Fixed_cam)
        Fixed_cam->SetActive(Switch);
    else
        Log::Warning("CameraManager.Switch_Cam: Fixed_cam is not set");
}

// Sets the heading itself, not the input, so later input turns on from X.
void CameraManager::CameraRotateTo(float X) {
    if (FreeLookCamera* main = Main()) main->xAxis.value = X;
}

void CameraManager::AddCameraAnimator(StateMachine* a) {
    if (!a) return;
    // CameraFocus adds its camera's state machine at the start of each shot; without this check a
    // repeated shot would grow the list and make Shake play the same one several times.
    const bool present = std::any_of(CameraAnimators.begin(), CameraAnimators.end(),
                                     [a](const Ref<StateMachine>& r) { return r == a; });
    if (!present) CameraAnimators.emplace_back(a);
}

}  // namespace hw
