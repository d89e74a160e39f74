/*
 * Checks how mesh colliders get their collision shapes: shared between colliders of one mesh,
 * fixed at the moment the mesh is set, and refused when the mesh is unusable. Shape sharing is
 * read from the physics world's shape count, the rest from downward rays and the log. A collider
 * works from the shape built by its last SetMesh, so changes to the mesh data need another SetMesh
 * to show.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PhysicsTestKit.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"

namespace hw::test {
namespace {

TEST(MeshCollider, CollidersOfOneMeshShareOneShapeForAsLongAsOneUsesIt) {
    const std::string quad = HW_SOURCE_DIR "/tests/platform/physics/fixtures/meshes/painted_quad.json";
    TestWorld world(R"({"format": 1, "objects": [
        {"name": "A", "components": [{"type": "MeshCollider", "mesh": ")" +
                    quad + R"("}]},
        {"name": "B", "position": [5, 0, 0], "scale": [2, 2, 2], "components": [
            {"type": "MeshCollider", "mesh": ")" +
                    quad + R"("}]},
        {"name": "C", "position": [-5, 0, 0], "components": [{"type": "MeshCollider", "mesh": "primitive:Box"}]}]})");
    ASSERT_TRUE(world.loaded());
    PhysicsWorld& physics = PhysicsWorld::Current();
    // A and B share the quad's shape even though B is scaled by 2, and C's box is the second one.
    EXPECT_EQ(physics.meshShapeCount(), 2u);
    EXPECT_EQ(world.Find<MeshCollider>("A").mesh, world.Find<MeshCollider>("B").mesh) << "one asset";
    world.Find<MeshCollider>("A").SetEnabled(false);
    EXPECT_EQ(physics.meshShapeCount(), 2u) << "B still uses the quad";
    world.Find<MeshCollider>("B").SetEnabled(false);
    // With its last user disabled the quad's shape is dropped, which leaves only the box.
    EXPECT_EQ(physics.meshShapeCount(), 1u);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(-5.0f, 5.0f, 0.0f), Vec3Down(), hit))
        << "a built-in shape collides too";
    // The box is 1 unit high and centred on y = 0, so a ray from y = 5 meets its top after 5 - 0.5
    // = 4.5.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    world.Find<MeshCollider>("A").SetEnabled(true);
    EXPECT_EQ(physics.meshShapeCount(), 2u);
}

TEST(MeshCollider, EditsToTheMeshCountOnceItIsSetAgain) {
    TestWorld world(
        R"({"format": 1, "objects": [{"name": "Patch", "components": [{"type": "MeshCollider"}]}]})");
    auto& patch = world.Find<MeshCollider>("Patch");
    // Passes either when the collider is not in the world or when its bounds have no size; both
    // mean there is nothing to hit.
    EXPECT_FALSE(patch.inWorld() && patch.bounds().extents != Vec3(0.0f)) << "no mesh, nothing to hit";
    auto mesh = Mesh::CreatePrimitive(PrimitiveShape::Plane);
    patch.SetMesh(mesh);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(1.0f, 3.0f, 1.0f), Vec3Down(), hit));
    EXPECT_NEAR(hit.distance, 3.0f, 1e-4f);
    // Only the caller's mesh changes here. The ray still travels 3 until the mesh is set again,
    // then 3 - 1 = 2. SetMesh must therefore rebuild even when handed the pointer it already has.
    for (Vec3& p : mesh->positions) p.y += 1.0f;
    ASSERT_TRUE(Physics::Raycast(Vec3(1.0f, 3.0f, 1.0f), Vec3Down(), hit));
    EXPECT_NEAR(hit.distance, 3.0f, 1e-4f) << "the collider keeps the shape it was given";
    patch.SetMesh(mesh);
    ASSERT_TRUE(Physics::Raycast(Vec3(1.0f, 3.0f, 1.0f), Vec3Down(), hit));
    EXPECT_NEAR(hit.distance, 2.0f, 1e-4f);
}

TEST(MeshCollider, AnUnusableMeshIsLeftOutWithAWarning) {
    TestWorld world(
        R"({"format": 1, "objects": [{"name": "Patch", "components": [{"type": "MeshCollider"}]}]})");
    auto mesh = Mesh::CreatePrimitive(PrimitiveShape::Plane);
    mesh->name = "Broken";
    // Entry 4 is the second corner of the second triangle; 9999 points past the plane's vertices,
    // and the warning has to name that entry.
    mesh->triangles[4] = 9999;
    world.Find<MeshCollider>("Patch").SetMesh(mesh);
    EXPECT_FALSE(Physics::Raycast(Vec3(1.0f, 3.0f, 1.0f), Vec3Down()));
    EXPECT_TRUE(
        world.log().ContainsSubstring("MeshCollider on Patch: mesh \"Broken\" cannot collide: triangles[4]"));
}

TEST(MeshCollider, ABrokenMeshFileStopsTheSceneWithTheFieldNamed) {
    TestWorld world(R"({"format": 1, "objects": [{"name": "Patch", "components": [
        {"type": "MeshCollider", "mesh": "meshes/none.json"}]}]})");
    // Unlike the bad index above, which costs only the one collider, a mesh file that cannot be
    // loaded fails the whole scene.
    EXPECT_FALSE(world.loaded());
    EXPECT_TRUE(world.log().ContainsSubstring("test scene: Patch: MeshCollider.mesh: "));
}

}  // namespace
}  // namespace hw::test
