/*
 * Computes where UI elements land on screen. UiFrame::Of climbs to the root canvas or the screen,
 * then builds frames on the way back down: RectIn places the rectangle in layout units and FrameIn
 * adds the element's scale. Frames are not stored, so each query repeats the climb and sees
 * current layout values.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>

#include "platform/engine/SceneObject.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Canvas.h"

namespace hw {

Rect UiFrame::screenRect() const {
    const Vec2 a = ToScreen({rect.x, rect.y});
    const Vec2 b = ToScreen({rect.xMax(), rect.yMax()});
    // A negative scale swaps the corners, hence the minimum and the absolute difference.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

UiFrame UiFrame::Screen() {
    const InputSystem& input = InputSystem::Current();
    UiFrame f;
    f.rect = {0.0f, 0.0f, static_cast<float>(input.screenWidth()), static_cast<float>(input.screenHeight())};
    return f;
}

UiFrame UiFrame::Of(const SceneObject& object) {
    // A root canvas ends the climb and supplies its own frame, even if the object also has a
    // RectTransform.
    if (const Canvas* canvas = object.GetComponent<Canvas>(); canvas && canvas->isRootCanvas())
        return canvas->rootFrame();
    const Transform* parent = object.transform().parent();
    const UiFrame parentFrame = parent ? Of(parent->sceneObject()) : Screen();
    if (const RectTransform* r = object.GetComponent<RectTransform>()) return r->FrameIn(parentFrame);
    return parentFrame;
}

Rect RectTransform::RectIn(const Rect& parent) const {
    const Vec2 parentMin{parent.x, parent.y};
    const Vec2 parentSize{parent.width, parent.height};
    const Vec2 boxMin = parentMin + anchorMin * parentSize;
    const Vec2 boxMax = parentMin + anchorMax * parentSize;
    // In a 200 by 100 parent at the origin, anchors (0, 0) and (1, 1) with a sizeDelta of (-20,
    // -20) and a centred pivot give a size of 180 by 80 at (10, 10), a margin of 10 on each side.
    const Vec2 size = boxMax - boxMin + sizeDelta;
    const Vec2 pivotPoint = boxMin + (boxMax - boxMin) * pivot + anchoredPosition;
    const Vec2 min = pivotPoint - pivot * size;
    return {min.x, min.y, size.x, size.y};
}

UiFrame RectTransform::FrameIn(const UiFrame& parent) const {
    UiFrame f;
    f.rect = RectIn(parent.rect);
    const Vec2 pivotPoint = Vec2(f.rect.x, f.rect.y) + pivot * Vec2(f.rect.width, f.rect.height);
    const Vec3 s = transform().localScale();
    const Vec2 k{s.x, s.y};
    f.scale = parent.scale * k;
    // This offset keeps the pivot at the same screen point whatever the scale. With an unscaled
    // parent, pivot 100 and k 2, the offset is -100, and 2 * 100 - 100 is 100 again.
    f.offset = parent.offset + parent.scale * pivotPoint * (Vec2(1.0f) - k);
    return f;
}

Vec2 RectTransform::size() const {
    const Rect r = frame().rect;
    return {r.width, r.height};
}

Vec2 RectTransform::screenPivot() const {
    const UiFrame f = frame();
    return f.ToScreen(Vec2(f.rect.x, f.rect.y) + pivot * Vec2(f.rect.width, f.rect.height));
}

Canvas* RectTransform::rootCanvas() const {
    Canvas* found = nullptr;
    for (const Transform* t = &transform(); t; t = t->parent())
        if (Canvas* c = t->sceneObject().GetComponent<Canvas>()) found = c;
    return found;
}

void RectTransform::Describe(TypeBuilder<RectTransform>& type) {
    type.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta)
        .Field("pivot", &RectTransform::pivot);
    type.State("screenRect", [](const RectTransform& r) {
        const Rect s = r.screenRect();
        return Json{s.x, s.y, s.width, s.height};
    });
}

}  // namespace hw
