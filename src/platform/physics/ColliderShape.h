#pragma once
#include <cstdint>
#include <memory>

#include "platform/engine/FieldTraits.h"
#include "platform/math/Math.h"

class btBvhTriangleMeshShape;
class btCollisionShape;

namespace hw {

class Mesh;

enum class ShapeType : std::uint8_t { Box, Sphere, Capsule, Mesh };

/// The axis a capsule's length runs along, in its object's space.
enum class CapsuleDirection : std::uint8_t { X = 0, Y = 1, Z = 2 };

HW_ENUM_NAMES(CapsuleDirection, {"X", CapsuleDirection::X}, {"Y", CapsuleDirection::Y},
              {"Z", CapsuleDirection::Z});

/// A collider's shape as authored, in its object's space before the object's scale: what the world
/// builds Bullet shapes from, and what it compares to notice authored changes.
struct ColliderShape {
    ShapeType type = ShapeType::Box;
    Vec3 center{0.0f};
    Vec3 size{1.0f};      // box: full size
    float radius = 0.5f;  // sphere and capsule
    float height = 2.0f;  // capsule: end to end, caps included
    CapsuleDirection direction = CapsuleDirection::Y;
    const Mesh* mesh = nullptr;

    bool operator==(const ColliderShape& other) const = default;
};

/// The Bullet shape for `shape` under the world scale `scale` (negative scales count by magnitude; a
/// sphere takes the largest axis, a capsule's radius the largest of its two cross axes). A new shape
/// goes to `owned`; a mesh shape uses `triangles` (the mesh's shared shape), as it is at unit scale and
/// wrapped in a scaled shape otherwise. Null for a mesh shape without triangles.
btCollisionShape* BuildBulletShape(const ColliderShape& shape, Vec3 scale, btBvhTriangleMeshShape* triangles,
                                   std::unique_ptr<btCollisionShape>& owned);

}  // namespace hw
