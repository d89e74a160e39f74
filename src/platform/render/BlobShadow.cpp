/*
 * Computes how a ground shadow shrinks and fades with height, and keeps the component listed in
 * the render world while it is active.
 */
#include "platform/render/BlobShadow.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/render/RenderWorld.h"

namespace hw {

BlobShadow::Footprint BlobShadow::FootprintAt(float height) const {
    const float h = std::max(height, 0.0f);
    // Handled apart so that the division below never sees a zero fadeHeight.
    if (fadeHeight <= 0.0f) return h > 0.0f ? Footprint{} : Footprint{std::max(radius, 0.0f), std::clamp(opacity, 0.0f, 1.0f)};
    if (h >= fadeHeight) return {};
    // With the default fields, height 2.5 gives t = 0.5, so radius 0.5 * 0.8 = 0.4 and opacity
    // 0.55 * 0.25 = 0.1375.
    const float t = h / fadeHeight;
    const float left = 1.0f - t;
    return {std::max(radius, 0.0f) * (1.0f - 0.4f * t), std::clamp(opacity, 0.0f, 1.0f) * left * left};
}

void BlobShadow::OnActivate() {
    RenderWorld::Current().blobShadows().Add(this, m_ListIndex);
}

void BlobShadow::OnDeactivate() {
    // Does nothing when the engine has no render world to leave.
    if (auto* world = Engine::Current().FindSystem<RenderWorld>()) world->blobShadows().Remove(m_ListIndex);
}

void BlobShadow::Describe(TypeBuilder<BlobShadow>& type) {
    type.Field("radius", &BlobShadow::radius)
        .Field("opacity", &BlobShadow::opacity)
        .Field("fadeHeight", &BlobShadow::fadeHeight)
        .Field("groundOffset", &BlobShadow::groundOffset);
}

}  // namespace hw
