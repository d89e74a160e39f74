#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/math/Math.h"
#include "platform/math/Rect.h"

namespace hw {

class Canvas;
class SceneObject;

/// Where a UI element lands on the screen: its rectangle in its own layout units, and the mapping
/// from those units to screen pixels (scale, then offset), which folds in the canvas scale and the
/// local scales of the element and its ancestors. Screen pixels have their origin at the bottom-left
/// corner and y up, as the input system reports pointers.
struct UiFrame {
    Rect rect;
    Vec2 scale{1.0f};
    Vec2 offset{0.0f};

    Vec2 ToScreen(Vec2 local) const { return offset + scale * local; }
    /// The rectangle in screen pixels, with a positive size even under a mirroring scale.
    Rect screenRect() const;

    /// The frame of any object in a canvas: from its RectTransform, or its parent's frame when it has
    /// none; the screen itself for an object outside every canvas.
    static UiFrame Of(const SceneObject& object);
    /// The whole screen, one unit per pixel.
    static UiFrame Screen();
};

/// The layout of a UI element inside its parent's rectangle (or the canvas).
///
/// The anchors pick the part of the parent between `anchorMin` and `anchorMax` (0..1 on each axis);
/// `sizeDelta` is added to that anchor box's size; the element's pivot point (`pivot`, 0..1 within
/// the element) sits `anchoredPosition` away from the point of the anchor box at the same fraction.
/// With both anchors equal, `sizeDelta` is simply the size. The object's transform scale (x, y)
/// scales the element and its children about the pivot; its position and rotation are not used.
class RectTransform final : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 anchoredPosition{0.0f, 0.0f};
    Vec2 sizeDelta{100.0f, 100.0f};
    Vec2 pivot{0.5f, 0.5f};

    /// The element's rectangle inside `parent` (same units, before the element's own scale).
    Rect RectIn(const Rect& parent) const;
    /// This element's frame given its parent's.
    UiFrame FrameIn(const UiFrame& parent) const;
    UiFrame frame() const { return UiFrame::Of(sceneObject()); }
    Rect screenRect() const { return frame().screenRect(); }
    /// The size in layout units.
    Vec2 size() const;
    /// The pivot point in screen pixels.
    Vec2 screenPivot() const;
    /// The canvas at the root of this element's hierarchy, or nullptr.
    Canvas* rootCanvas() const;

    static void Describe(TypeBuilder<RectTransform>& type);
};

}  // namespace hw
