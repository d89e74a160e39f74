/*
 * Turns an authored shape and a world scale into a Bullet shape, fresh for boxes, spheres,
 * capsules and scaled meshes, and shared for a mesh at unit scale. Extents are clamped to a small
 * minimum so a zero size or scale does not give a degenerate convex shape.
 */
#include "platform/physics/ColliderShape.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>

#include "platform/physics/BulletMath.h"

namespace hw {
namespace {

// Bullet keeps convex shapes this far inside their surface as a rounding margin; shapes smaller than
// a few margins get a proportionally smaller one so they keep their size.
constexpr float kMaxMargin = 0.04f;
constexpr float kMinExtent = 1e-4f;

std::unique_ptr<btCollisionShape> BuildOwnedShape(const ColliderShape& shape, Vec3 scale,
                                                  btBvhTriangleMeshShape* triangles) {
    const Vec3 s = glm::abs(scale);
    switch (shape.type) {
        case ShapeType::Box: {
            const Vec3 half = glm::max(glm::abs(shape.size) * s * 0.5f, Vec3(kMinExtent));
            auto box = std::make_unique<btBoxShape>(ToBullet(half));
            // The thinnest side decides: half extents of 0.5 keep the full 0.04, while a thinnest
            // half extent of 0.08 gets 0.02.
            box->setMargin(std::min(kMaxMargin, 0.25f * std::min({half.x, half.y, half.z})));
            return box;
        }
        case ShapeType::Sphere: {
            const float radius = std::max(std::abs(shape.radius) * std::max({s.x, s.y, s.z}), kMinExtent);
            return std::make_unique<btSphereShape>(radius);
        }
        case ShapeType::Capsule: {
            const int axis = static_cast<int>(shape.direction);
            const float along = s[axis];
            const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            const float radius = std::max(std::abs(shape.radius) * across, kMinExtent);
            // Bullet measures a capsule's height between the cap centres. Height 2 and radius 0.5
            // give 1; doubling the scale along the axis alone gives 3. A height below the two caps
            // gives 0, a sphere.
            const float cylinder = std::max(std::abs(shape.height) * along - 2.0f * radius, 0.0f);
            if (axis == 0) return std::make_unique<btCapsuleShapeX>(radius, cylinder);
            if (axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
            return std::make_unique<btCapsuleShape>(radius, cylinder);
        }
        case ShapeType::Mesh:
            if (!triangles) return nullptr;
            // The signed scale goes in here, so a mirrored mesh stays mirrored.
            return std::make_unique<btScaledBvhTriangleMeshShape>(triangles, ToBullet(scale));
    }
    return nullptr;
}

}  // namespace

btCollisionShape* BuildBulletShape(const ColliderShape& shape, Vec3 scale, btBvhTriangleMeshShape* triangles,
                                   std::unique_ptr<btCollisionShape>& owned) {
    // Frees the previous shape first, so a Bullet object still pointing at it needs the returned
    // one before its next use. For a mesh at unit scale `owned` stays empty and the mesh keeps
    // ownership.
    owned.reset();
    if (shape.type == ShapeType::Mesh && triangles && scale == Vec3(1.0f)) return triangles;
    owned = BuildOwnedShape(shape, scale, triangles);
    return owned.get();
}

}  // namespace hw
