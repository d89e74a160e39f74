/*
 * Computes a local place for each item from its index and the chosen shape, then parents the items
 * here and moves them there. Arrange runs from the creation hook and can also be called as an
 * operation.
 */
#include "platform/ui/CarouselLayout.h"

#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"

namespace hw {

void CarouselLayout::Describe(TypeBuilder<CarouselLayout>& type) {
    type.Field("items", &CarouselLayout::items)
        .Field("shape", &CarouselLayout::shape)
        .Field("radius", &CarouselLayout::radius)
        .Field("lineVector", &CarouselLayout::lineVector)
        .Field("menuCamera", &CarouselLayout::menuCamera);
    type.Op("Arrange", &CarouselLayout::Arrange);
}

float CarouselLayout::step() const {
    const int n = count();
    // Seven items step by 51°, which leaves a wider gap of 54° between the last and the first.
    return n > 0 ? static_cast<float>(360 / n) : 0.0f;
}

Vec3 CarouselLayout::LocalPositionOf(int index) const {
    if (isRing()) {
        const float yaw = step() * static_cast<float>(index) * kDeg2Rad;
        return Vec3(std::sin(yaw), 0.0f, -std::cos(yaw)) * radius;
    }
    // The vector is not normalised, so its length stretches the spacing: radius 4 puts item 3 at 6
    // × `lineVector`.
    return lineVector * (spacing() * static_cast<float>(index));
}

void CarouselLayout::OnCreate() {
    Arrange();
}

void CarouselLayout::Arrange() {
    for (int i = 0; i < count(); ++i) {
        SceneObject* item = items[static_cast<std::size_t>(i)].get();
        // An empty entry is skipped but keeps its index, leaving a gap in the layout.
        if (!item) continue;
        Transform& t = item->transform();
        if (t.parent() != &transform()) t.SetParent(&transform(), false);
        t.SetLocalPosition(LocalPositionOf(i));
        // Each ring item turns with its place, so the one at the front faces the front.
        if (isRing())
            t.SetLocalRotation(Euler(0.0f, -step() * static_cast<float>(i), 0.0f) * t.localRotation());
    }
}

}  // namespace hw
