#pragma once
#include <array>
#include <functional>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/engine/Object.h"
#include "platform/math/Math.h"
#include "platform/ui/UiControl.h"

namespace hw {

class Canvas;
class Component;
class Engine;
class SceneObject;
class UiGraphic;
struct UiFrame;

/// Pointer input for the UI of one engine: which element is under a pointer, and the routing of
/// presses, drags, releases and clicks from the mouse (left button) and every touch to the controls.
///
/// Routing runs once per frame after the frame hooks, on the input snapshot of that frame. A press
/// goes to the topmost graphic that catches the pointer (screen-space canvases only, highest
/// sorting order first, later siblings and children first), and from there up to the nearest
/// control; the control is pressed only if it is interactable. Releasing the primary pointer (the
/// mouse, or the first touch) over the same object it went down on also calls `OnPointerUp` on the
/// components of that object that override it: the nearest such object above the UI graphic, or,
/// with no UI under the pointer, the scene object the world picker finds (the physics layer
/// installs one that casts a ray from the main camera). A pointer that goes down while a blocking
/// overlay covers the screen reaches nothing then, and is pressed where it is in the first frame
/// in which the overlay no longer blocks (a finger already on the stick takes it then).
class UiSystem final : public EngineSystem {
public:
    static constexpr int kMaxPointers = 11;  // ten fingers and the mouse

    explicit UiSystem(Engine& engine);
    static UiSystem& Current();

    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);
    const std::vector<Canvas*>& canvases() const { return m_Canvases; }

    void AddDispatcher() { ++m_Dispatchers; }
    void RemoveDispatcher();
    /// An input dispatcher is active.
    bool inputEnabled() const { return m_Dispatchers > 0; }

    /// The topmost graphic that catches the pointer at a screen point, ignoring the dispatcher; or
    /// nullptr.
    UiGraphic* Raycast(Vec2 screenPoint);
    /// Whether the pointer (a finger id, or −1 for the mouse) is over a UI element that catches it,
    /// or over a blocking overlay. False for a finger not on the screen and while no dispatcher is
    /// active.
    bool IsPointerOverUi(int pointerId);

    /// A full-screen overlay outside the UI (the kit's screen fader) that stops pointer input while
    /// `blocking`: presses then reach nothing and every pointer counts as over the UI.
    void SetOverlayBlocking(const Component& owner, bool blocking);

    using WorldPicker = std::function<SceneObject*(Vec2 screenPoint)>;
    void SetWorldPicker(WorldPicker picker) { m_WorldPicker = std::move(picker); }

    /// Ends every press in progress without clicks (controls get their release).
    void CancelPointers();

    void OnFrameAnimate() override;

private:
    struct Pointer {
        int id = 0;
        bool inUse = false;
        bool primary = false;
        Vec2 position{0.0f};
        Vec2 pressPosition{0.0f};
        Ref<UiControl> control;
        Ref<SceneObject> upTarget;  // the object whose OnPointerUp a release over it calls
        bool upTargetOnUi = false;
        // Went down while an overlay blocked input: it reaches what lies under it once the overlay
        // lets go, as if it had gone down there and then.
        bool awaitingOverlay = false;
    };

    void RoutePointers();
    Pointer* Find(int id);
    void Press(int id, Vec2 position, bool primary);
    /// Sends a pointer that is down to what lies under `position`, as its press.
    void Pick(Pointer& p, Vec2 position);
    /// A held pointer at `position` this frame: picks up a press held back by an overlay, else drags.
    void Hold(int id, Vec2 position);
    void Drag(Pointer& p, Vec2 position);
    void Release(int id, Vec2 position, bool completed);
    bool OverlayBlocks();
    UiGraphic* RaycastIn(const SceneObject& object, const UiFrame& frame, Vec2 point) const;
    SceneObject* UiPointerUpTarget(Vec2 point);
    static UiControl* ControlAbove(const SceneObject& object);
    static SceneObject* PointerUpHandlerAbove(const SceneObject& object);
    static void CallPointerUp(SceneObject& object);

    Engine& m_Engine;
    std::vector<Canvas*> m_Canvases;
    std::vector<Canvas*> m_SortScratch;
    int m_Dispatchers = 0;
    std::array<Pointer, kMaxPointers> m_Pointers{};
    std::vector<Ref<Component>> m_BlockingOverlays;
    WorldPicker m_WorldPicker;
};

}  // namespace hw
