#pragma once
#include <span>
#include <vector>

#include "platform/render/Renderer.h"

namespace hw {

/// A polyline drawn with its first material's colour. Points are in world space, or in the object's
/// own space when `useWorldSpace` is off (then the line moves with the object).
class LineRenderer final : public Renderer {
public:
    std::vector<Vec3> points;
    bool useWorldSpace = true;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    bool loop = false;

    int positionCount() const { return static_cast<int>(points.size()); }
    /// New points are at the origin. Growing allocates; shrinking and regrowing within the largest
    /// count used so far does not.
    void SetPositionCount(int count);
    /// Ignored outside [0, positionCount()).
    void SetPosition(int index, Vec3 position);
    /// The origin outside [0, positionCount()).
    Vec3 GetPosition(int index) const;
    void SetPositions(std::span<const Vec3> positions);

    /// The box around the points in world space (the object's transform applies in local space).
    Bounds bounds() const override;
    Bounds localBounds() const override;

    static void Describe(TypeBuilder<LineRenderer>& type);

private:
    Bounds PointBox() const;
};

}  // namespace hw
