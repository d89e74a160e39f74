#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/math/Math.h"

namespace hw {

class SceneObject;
class Transform;

enum class CarouselShape { Ring = 0, Line = 1 };

HW_ENUM_NAMES(CarouselShape, {"Ring", CarouselShape::Ring}, {"Line", CarouselShape::Line});

/// Lays a carousel's items out around (ring) or along (line) the object it sits on, once, when it is
/// created; the carousel's controller then reads the layout, switches it off and only turns or moves
/// this object to bring an item to the front.
///
/// The items are children of this object. On a ring item i sits at yaw step × i, seen from the front
/// (the local −z side) once this object is turned to yaw step × i, where the step is 360 / count in
/// whole degrees, the same integer step the controller turns by (7 items: 51°), so every item comes
/// exactly to the front. On a line item i sits at `lineVector` × `spacing()` × i, so moving this object
/// to −`lineVector` × `spacing()` × i brings it to the origin.
class CarouselLayout final : public Component {
public:
    /// The items in carousel order.
    std::vector<Ref<SceneObject>> items;
    CarouselShape shape = CarouselShape::Line;
    /// Ring radius; on a line, half of it is the distance between items.
    float radius = 4.0f;
    /// Direction of the line (local space of this object).
    Vec3 lineVector = Vec3(1, 0, 0);
    /// The menu camera, which the controller may let follow the shown item.
    Ref<Transform> menuCamera;

    int count() const { return static_cast<int>(items.size()); }
    bool isRing() const { return shape == CarouselShape::Ring; }
    /// Degrees between neighbouring ring items: 360 / count in whole numbers (0 without items).
    float step() const;
    /// Distance between neighbouring line items: half the radius.
    float spacing() const { return radius * 0.5f; }
    /// Where item `index` is placed, in this object's space.
    Vec3 LocalPositionOf(int index) const;

    /// Places the items (done at creation; callable again after items change).
    void Arrange();

    static void Describe(TypeBuilder<CarouselLayout>& type);
    void OnCreate() override;
};

}  // namespace hw
