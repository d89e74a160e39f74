/*
 * Stores a line's points and computes their bounding box in world or local space. Both bounds
 * functions start from PointBox, which is in whichever space useWorldSpace selects, and transform
 * it only when the other space is asked for.
 */
#include "platform/render/LineRenderer.h"

#include <algorithm>

#include "platform/engine/Transform.h"

namespace hw {

void LineRenderer::SetPositionCount(int count) {
    // A negative count is treated as 0, since casting it to size_t would ask for a huge size.
    points.resize(static_cast<std::size_t>(std::max(0, count)), Vec3(0.0f));
}

void LineRenderer::SetPosition(int index, Vec3 position) {
    if (index >= 0 && index < positionCount()) points[static_cast<std::size_t>(index)] = position;
}

Vec3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? points[static_cast<std::size_t>(index)] : Vec3(0.0f);
}

void LineRenderer::SetPositions(std::span<const Vec3> positions) {
    points.assign(positions.begin(), positions.end());
}

Bounds LineRenderer::PointBox() const {
    if (points.empty()) return Bounds();
    // Starting from a real point keeps the origin out of the box when the line lies away from it.
    Vec3 lo = points.front(), hi = points.front();
    for (const Vec3& p : points) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Bounds::FromMinMax(lo, hi);
}

Bounds LineRenderer::bounds() const {
    if (useWorldSpace) return PointBox();
    return TransformBounds(PointBox(), transform().localToWorldMatrix());
}

Bounds LineRenderer::localBounds() const {
    if (!useWorldSpace) return PointBox();
    return TransformBounds(PointBox(), transform().worldToLocalMatrix());
}

void LineRenderer::Describe(TypeBuilder<LineRenderer>& type) {
    type.Field("points", &LineRenderer::points)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace)
        .Field("startWidth", &LineRenderer::startWidth)
        .Field("endWidth", &LineRenderer::endWidth)
        .Field("loop", &LineRenderer::loop);
}

}  // namespace hw
