/*
 * Routes touches and mouse button 0 to UI controls and pointer-up handlers. A press takes a slot
 * in the pointer table and picks its target by hit-testing the canvases, or waits in the slot
 * while an overlay blocks. Later drags go to the captured control, whatever lies under the pointer
 * by then. The release tests the lift point again to decide whether a click or pointer-up follows.
 * A press that hits no UI goes to the world picker, if one is set.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PanelGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiGraphic.h"

namespace hw {

UiSystem::UiSystem(Engine& engine) : m_Engine(engine) {
    m_Canvases.reserve(16);
    m_SortScratch.reserve(16);
}

UiSystem& UiSystem::Current() {
    return Engine::Current().GetSystem<UiSystem>();
}

void UiSystem::AddCanvas(Canvas& canvas) {
    if (std::find(m_Canvases.begin(), m_Canvases.end(), &canvas) == m_Canvases.end())
        m_Canvases.push_back(&canvas);
}

void UiSystem::RemoveCanvas(Canvas& canvas) {
    std::erase(m_Canvases, &canvas);
}

void UiSystem::RemoveDispatcher() {
    // The count cannot drop below zero, and cancelling happens just on the step from one to zero.
    if (m_Dispatchers > 0 && --m_Dispatchers == 0) CancelPointers();
}

void UiSystem::SetOverlayBlocking(const Component& owner, bool blocking) {
    // Removing the owner first keeps one entry per owner however often it asks to block. The same
    // pass drops references that have gone empty.
    std::erase_if(m_BlockingOverlays, [&](const Ref<Component>& r) { return !r || r.get() == &owner; });
    if (blocking) m_BlockingOverlays.emplace_back(const_cast<Component*>(&owner));
}

bool UiSystem::OverlayBlocks() {
    for (const Ref<Component>& r : m_BlockingOverlays)
        if (r && r->isActiveAndEnabled()) return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// What is under a point

UiGraphic* UiSystem::RaycastIn(const SceneObject& object, const UiFrame& frame, Vec2 point) const {
    // Input switched off here prunes the whole subtree, including nested groups that ignore their
    // parents.
    if (const PanelGroup* group = object.GetComponent<PanelGroup>();
        group && group->enabled() && !group->blocksInput)
        return nullptr;
    const Transform& t = object.transform();
    // Later siblings are tested before earlier ones, and children before their parent's own
    // graphic, so the first hit is the topmost.
    for (int i = t.childCount() - 1; i >= 0; --i) {
        const SceneObject& child = t.GetChild(i)->sceneObject();
        if (!child.activeSelf() || child.destroyed()) continue;
        const RectTransform* layout = child.GetComponent<RectTransform>();
        // Passing the frame down spares each element a fresh climb to the root.
        const UiFrame childFrame = layout ? layout->FrameIn(frame) : frame;
        if (UiGraphic* hit = RaycastIn(child, childFrame, point)) return hit;
    }
    UiGraphic* graphic = object.GetComponent<UiGraphic>();
    if (graphic && graphic->enabled() && graphic->raycastTarget && frame.screenRect().Contains(point))
        return graphic;
    return nullptr;
}

UiGraphic* UiSystem::Raycast(Vec2 screenPoint) {
    // A stable insertion sort: few canvases, and std::stable_sort would allocate a buffer per call.
    m_SortScratch.assign(m_Canvases.begin(), m_Canvases.end());
    // The strict comparison keeps equal orders in registration order. Orders 2, 0, 2 become 0, 2,
    // 2, and the reverse loop below tries the canvas registered last first.
    for (std::size_t i = 1; i < m_SortScratch.size(); ++i)
        for (std::size_t j = i; j > 0 && m_SortScratch[j - 1]->sortingOrder > m_SortScratch[j]->sortingOrder;
             --j)
            std::swap(m_SortScratch[j - 1], m_SortScratch[j]);
    for (auto it = m_SortScratch.rbegin(); it != m_SortScratch.rend(); ++it) {
        const Canvas& canvas = **it;
        // Nested canvases are skipped here because the walk from their root canvas reaches their
        // graphics.
        if (!canvas.isScreenSpace() || !canvas.isActiveAndEnabled() || !canvas.isRootCanvas()) continue;
        if (UiGraphic* hit = RaycastIn(canvas.sceneObject(), canvas.rootFrame(), screenPoint)) return hit;
    }
    return nullptr;
}

bool UiSystem::IsPointerOverUi(int pointerId) {
    if (!inputEnabled()) return false;
    const InputSystem& input = m_Engine.GetSystem<InputSystem>();
    Vec2 position{0.0f};
    if (pointerId < 0) {
        position = input.mousePosition();
    } else {
        const auto touches = input.touches();
        const auto it = std::find_if(touches.begin(), touches.end(),
                                     [&](const Touch& t) { return t.fingerId == pointerId; });
        // A finger that is no longer listed has no position to test.
        if (it == touches.end()) return false;
        position = it->position;
    }
    // A blocking overlay counts as UI across the whole screen.
    return OverlayBlocks() || Raycast(position) != nullptr;
}

UiControl* UiSystem::ControlAbove(const SceneObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent())
        for (Component* c : t->sceneObject().components())
            if (auto* control = dynamic_cast<UiControl*>(c); control && control->isActiveAndEnabled())
                return control;
    return nullptr;
}

SceneObject* UiSystem::PointerUpHandlerAbove(const SceneObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        SceneObject& o = t->sceneObject();
        // A control ends the search even without a pointer-up handler, so handlers on its
        // ancestors are not reached through it.
        for (Component* c : o.components())
            if (c->isActiveAndEnabled() && (c->type().handlesPointerUp || dynamic_cast<UiControl*>(c)))
                return &o;
    }
    return nullptr;
}

SceneObject* UiSystem::UiPointerUpTarget(Vec2 point) {
    if (!inputEnabled() || OverlayBlocks()) return nullptr;
    UiGraphic* hit = Raycast(point);
    return hit ? PointerUpHandlerAbove(hit->sceneObject()) : nullptr;
}

void UiSystem::CallPointerUp(SceneObject& object) {
    const std::vector<Component*>& components = object.components();
    // The index and the size are read afresh each round, since a hook may add components and
    // reallocate the vector.
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i];
        if (!c->destroyed() && c->isActiveAndEnabled() && c->type().handlesPointerUp)
            Engine::Guard(c, "OnPointerUp", [c] { c->OnPointerUp(); });
    }
}

// ---------------------------------------------------------------------------------------------
// Routing

UiSystem::Pointer* UiSystem::Find(int id) {
    for (Pointer& p : m_Pointers)
        if (p.inUse && p.id == id) return &p;
    return nullptr;
}

void UiSystem::Press(int id, Vec2 position, bool primary) {
    // A second press with an id still held cancels the first, which keeps the old control's press
    // count balanced.
    if (Find(id)) Release(id, position, false);
    Pointer* p = nullptr;
    for (Pointer& slot : m_Pointers)
        if (!slot.inUse) {
            p = &slot;
            break;
        }
    // With no free slot the press is dropped, and later holds and releases for this id find
    // nothing to act on.
    if (!p) return;
    *p = Pointer{};
    p->id = id;
    p->inUse = true;
    p->primary = primary;
    p->position = position;
    p->pressPosition = position;
    // The press is parked until Hold sees the overlay gone. If the pointer lifts before that, no
    // control or target is set and no hook runs.
    if (OverlayBlocks()) {
        p->awaitingOverlay = true;
        return;
    }
    Pick(*p, position);
}

void UiSystem::Pick(Pointer& p, Vec2 position) {
    p.awaitingOverlay = false;
    p.position = position;
    // A parked press starts where the pointer is now, not where it first went down.
    p.pressPosition = position;
    // With UI input disabled there is no hit, so the press falls through to the world picker.
    UiGraphic* hit = inputEnabled() ? Raycast(position) : nullptr;
    if (hit) {
        p.upTarget = PointerUpHandlerAbove(hit->sceneObject());
        p.upTargetOnUi = true;
        UiControl* control = ControlAbove(hit->sceneObject());
        if (control && control->IsInteractable()) {
            p.control = control;
            // Raised before the hook, so isPressed is already true inside OnPointerPress.
            ++control->m_PressCount;
            const PointerEvent e{p.id, position, position};
            Engine::Guard(control, "OnPointerPress", [&] { control->OnPointerPress(e); });
        }
        // Any graphic hit absorbs the press, even with no control or handler above it.
        return;
    }
    if (m_WorldPicker) p.upTarget = m_WorldPicker(position);
}

void UiSystem::Hold(int id, Vec2 position) {
    Pointer* p = Find(id);
    if (!p) return;
    if (!p->awaitingOverlay) {
        Drag(*p, position);
        return;
    }
    p->position = position;
    if (!OverlayBlocks()) Pick(*p, position);
}

void UiSystem::Drag(Pointer& p, Vec2 position) {
    // A pointer at rest sends no drag events.
    if (p.position == position) return;
    p.position = position;
    if (UiControl* control = p.control.get(); control && control->isActiveAndEnabled()) {
        const PointerEvent e{p.id, position, p.pressPosition};
        Engine::Guard(control, "OnPointerDrag", [&] { control->OnPointerDrag(e); });
    }
}

void UiSystem::Release(int id, Vec2 position, bool completed) {
    Pointer* p = Find(id);
    if (!p) return;
    // Work continues on a copy, because a press started by a hook may overwrite the slot.
    Pointer pointer = *p;
    p->inUse = false;  // hooks below may start new presses
    pointer.position = position;
    const PointerEvent e{id, position, pointer.pressPosition};
    bool overSameControl = false;
    if (UiControl* control = pointer.control.get()) {
        control->m_PressCount = std::max(0, control->m_PressCount - 1);
        Engine::Guard(control, "OnPointerRelease", [&] { control->OnPointerRelease(e); });
        // Checked after the release hook, which may itself have disabled input or opened an
        // overlay.
        if (completed && inputEnabled() && !OverlayBlocks()) {
            UiGraphic* hit = Raycast(position);
            // Comparing controls rather than graphics lets a press on a button's caption and a
            // lift on its background count as one click.
            overSameControl = hit && ControlAbove(hit->sceneObject()) == control && control->IsInteractable();
        }
        if (overSameControl) Engine::Guard(control, "OnPointerClick", [&] { control->OnPointerClick(e); });
    }
    // The overlay is tested again because the click hook may have just opened one.
    if (!completed || !pointer.primary || !pointer.upTarget || OverlayBlocks()) return;
    SceneObject* target = pointer.upTarget.get();
    SceneObject* now = nullptr;
    // The lift must resolve to the object chosen at the press. For a world target, UI covering the
    // lift point leaves the result null, so no call follows.
    if (pointer.upTargetOnUi)
        now = UiPointerUpTarget(position);
    else if (m_WorldPicker && !(inputEnabled() && Raycast(position)))
        now = m_WorldPicker(position);
    if (now == target) CallPointerUp(*target);
}

void UiSystem::CancelPointers() {
    for (Pointer& p : m_Pointers)
        if (p.inUse) Release(p.id, p.position, false);
}

void UiSystem::RoutePointers() {
    const InputSystem& input = m_Engine.GetSystem<InputSystem>();
    const auto touches = input.touches();
    for (std::size_t i = 0; i < touches.size(); ++i) {
        const Touch& t = touches[i];
        switch (t.phase) {
            case TouchPhase::Began:
                // Whether a touch is primary is settled at the press: it must be first in the list
                // at that moment.
                Press(t.fingerId, t.position, i == 0);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                Hold(t.fingerId, t.position);
                break;
            case TouchPhase::Ended:
                Release(t.fingerId, t.position, true);
                break;
            case TouchPhase::Canceled:
                Release(t.fingerId, t.position, false);
                break;
        }
    }
    const Vec2 mouse = input.mousePosition();
    if (input.GetMouseButtonDown(0))
        Press(-1, mouse, true);
    else if (input.GetMouseButton(0))
        Hold(-1, mouse);
    // Tested apart from the branches above, so a button pressed and lifted within one frame still
    // gets both its press and its release.
    if (input.GetMouseButtonUp(0)) Release(-1, mouse, true);
}

void UiSystem::OnFrameAnimate() {
    RoutePointers();
}

}  // namespace hw
