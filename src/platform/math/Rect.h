#pragma once
#include "platform/math/Math.h"

namespace hw {

/// A screen rectangle for the immediate-mode GUI: (x, y) is its minimum corner.
struct Rect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Half-open: the minimum edges are inside, the maximum edges are not, so rectangles that tile
    /// the screen never both contain a point. A negative size contains nothing.
    bool Contains(Vec2 point) const {
        return point.x >= x && point.x < xMax() && point.y >= y && point.y < yMax();
    }
};

}  // namespace hw
