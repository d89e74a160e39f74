#pragma once
#include "platform/math/Math.h"

namespace hw {

/// An axis-aligned box stored as centre and half-size. The default box has centre and size zero;
/// note that encapsulating into it keeps the origin inside, so start from a real box when merging.
struct Bounds {
    Vec3 center{0.0f};
    Vec3 extents{0.0f};

    static Bounds FromMinMax(Vec3 min, Vec3 max) {
        Bounds box;
        box.SetMinMax(min, max);
        return box;
    }

    Vec3 size() const { return extents * 2.0f; }
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }

    void SetMinMax(Vec3 min, Vec3 max) {
        extents = (max - min) * 0.5f;
        center = min + extents;
    }
    /// Grows the box just enough to contain the point.
    void Encapsulate(Vec3 point) { SetMinMax(glm::min(min(), point), glm::max(max(), point)); }
    void Encapsulate(const Bounds& other) {
        SetMinMax(glm::min(min(), other.min()), glm::max(max(), other.max()));
    }
    /// Grows the size (not the extents) by `amount` along every axis.
    void Expand(float amount) { extents += Vec3(amount * 0.5f); }

    /// Faces count as inside.
    bool Contains(Vec3 point) const {
        const Vec3 lo = min();
        const Vec3 hi = max();
        return point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y && point.z >= lo.z &&
               point.z <= hi.z;
    }
    /// Boxes that only touch count as intersecting.
    bool Intersects(const Bounds& other) const {
        const Vec3 lo = min(), hi = max();
        const Vec3 otherLo = other.min(), otherHi = other.max();
        return lo.x <= otherHi.x && hi.x >= otherLo.x && lo.y <= otherHi.y && hi.y >= otherLo.y &&
               lo.z <= otherHi.z && hi.z >= otherLo.z;
    }
};

}  // namespace hw
