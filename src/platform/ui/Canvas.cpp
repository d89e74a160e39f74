/*
 * Works out a canvas's scale and root rectangle from its mode and the current screen size, and
 * adds it to or removes it from the UI system as it is activated or deactivated. Nothing is
 * cached: size() asks rootFrame(), which asks scale(), so a screen resize shows on the next call.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/UiSystem.h"

namespace hw {

float Canvas::scale() const {
    if (renderMode == CanvasRenderMode::WorldSpace) return 1.0f;
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    const InputSystem& input = InputSystem::Current();
    // Written as negated tests so that NaN is turned away as well as zero and negative sizes.
    if (!(referenceResolution.x > 0) || !(referenceResolution.y > 0)) return 1.0f;
    const float w = std::log2(static_cast<float>(input.screenWidth()) / referenceResolution.x);
    const float h = std::log2(static_cast<float>(input.screenHeight()) / referenceResolution.y);
    // Blending logarithms gives a geometric mean: a screen twice the reference width and equal in
    // height, matched at 0.5, scales by about 1.41.
    return std::exp2(Lerp(w, h, Clamp01(matchWidthOrHeight)));
}

Vec2 Canvas::size() const {
    const Rect r = rootFrame().rect;
    return {r.width, r.height};
}

UiFrame Canvas::rootFrame() const {
    UiFrame f;
    if (renderMode == CanvasRenderMode::WorldSpace) {
        const RectTransform* own = GetComponent<RectTransform>();
        const Vec2 extent = own ? own->sizeDelta : Vec2(100.0f);
        const Vec2 pivot = own ? own->pivot : Vec2(0.5f);
        // Puts the pivot at the origin: a 100 by 100 canvas with pivot 0.5 spans −50 to 50 on both
        // axes.
        f.rect = {-pivot.x * extent.x, -pivot.y * extent.y, extent.x, extent.y};
        return f;
    }
    const InputSystem& input = InputSystem::Current();
    const float s = scale();
    f.rect = {0.0f, 0.0f, static_cast<float>(input.screenWidth()) / s,
              static_cast<float>(input.screenHeight()) / s};
    f.scale = Vec2(s);
    return f;
}

bool Canvas::isRootCanvas() const {
    // The walk starts at the parent, so the canvas does not count itself.
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (t->sceneObject().GetComponent<Canvas>()) return false;
    return true;
}

void Canvas::OnActivate() {
    UiSystem::Current().AddCanvas(*this);
}

void Canvas::OnDeactivate() {
    if (auto* ui = Engine::Current().FindSystem<UiSystem>()) ui->RemoveCanvas(*this);
}

void Canvas::Describe(TypeBuilder<Canvas>& type) {
    type.Field("renderMode", &Canvas::renderMode)
        .Field("scaleMode", &Canvas::scaleMode)
        .Field("scaleFactor", &Canvas::scaleFactor)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("sortingOrder", &Canvas::sortingOrder);
    type.State("scale", [](const Canvas& c) { return c.scale(); });
}

}  // namespace hw
