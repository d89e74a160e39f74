#pragma once
#include <vector>

#include "core/IUpdateOptimizer.h"
#include "platform/camerarig/BlendDefinition.h"
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

class Camera;
class CameraBrain;
class FreeLookCamera;
class GameManager;
class PlayerInput;
class SceneObject;
class StateMachine;

/// The gameplay camera's manager, one per gameplay scene: feeds swipes (on a phone), middle-button
/// mouse drags or the camera stick (a controller's right stick on the virtual "Mouse X" / "Mouse Y"
/// axes) into the main free-look camera's axes each frame through the hub's frame tick list, and
/// offers the camera operations that event hooks, the dialogue and the focus shots call.
///
/// Drags turn the heading by `DragDegreesPerPixel` per pixel whatever the frame rate, and the stick
/// by `StickDegreesPerSecond` at full tilt; the vertical axis moves in the proportion of the rig's
/// two axis speeds, as it would for the same input value.
/// Initialised through the hub's init list (or by itself before its first frame when
/// `InitFromGameManager` is false).
class CameraManager final : public Component, public IUpdateOptimizer {
public:
    /// Layer whose objects the gameplay camera stops drawing beyond kDetailCullDistance.
    static constexpr int kDetailLayer = 11;
    static constexpr float kDetailCullDistance = 35.0f;
    /// A swipe turns the camera only right of screen width / kSwipeZoneDivisor (the right 60 %).
    static constexpr float kSwipeZoneDivisor = 2.5f;
    static constexpr int kMiddleMouseButton = 2;

    /// The stored manager while it lives, else the first active one of the loaded scenes, or none.
    static Ref<CameraManager> Instance();

    bool InitFromGameManager = true;
    /// The rig's brain on the real camera; holds the default blend.
    Ref<hw::CameraBrain> CameraBrain;
    /// The main free-look camera.
    Ref<FreeLookCamera> MainCamera;
    /// The real camera (on CameraBrain's object), taken by Init.
    Ref<hw::Camera> camera;
    Ref<GameManager> gameManager;
    /// The virtual cameras' state machines that play "HitCamera" on Shake; each at most once.
    std::vector<Ref<StateMachine>> CameraAnimators;
    /// The alternative fixed camera, switched on and off by Switch_Cam.
    Ref<SceneObject> Fixed_cam;
    /// The hero's input, taken by Init; while its CanControl is false the player cannot turn the camera.
    Ref<PlayerInput> Controller;
    /// Heading degrees per pixel of a swipe or a middle-button drag.
    float DragDegreesPerPixel = 0.2f;
    /// Heading degrees per second with the camera stick at full tilt.
    float StickDegreesPerSecond = 120.0f;

    void Init();
    void TickUpdate() override;
    void AddUpdate() override;
    void RemoveUpdate() override;
    /// Writes this frame's turning input into the free-look camera's axes.
    void CameraInputCheck();

    void Enable_reCentring(bool isActive);
    /// Plays "HitCamera" on every state machine in CameraAnimators.
    void Shake();
    void Change_Blend_Speed(float speed);
    void BlendModeChange(BlendDefinition Blend);
    void Switch_Cam(bool Switch);
    void CameraRotateTo(float X);
    /// Adds `a` unless it is already in the list (or none).
    void AddCameraAnimator(StateMachine* a);

    static void Describe(TypeBuilder<CameraManager>& type);

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnStart() override;

private:
    /// Touch input on a phone or tablet: the swipe zone, touches over the UI and lifted fingers.
    void TouchInput(const FreeLookCamera& main, float& x, float& y) const;
    void MouseInput(const FreeLookCamera& main, float& x, float& y) const;
    /// The axis input value that turns the heading by `DragDegreesPerPixel` per pixel of a drag this
    /// frame; 0 when the frame has no time or the heading cannot move.
    float DragInputPerPixel(const FreeLookCamera& main) const;
    /// The free-look camera, or nullptr (logged once) when the scene lacks it.
    FreeLookCamera* Main() const;

    mutable bool m_ReportedNoMainCamera = false;
    static Ref<CameraManager> s_Instance;
};

}  // namespace hw
