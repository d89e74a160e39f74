/*
 * Feeds mesh documents to CollisionMesh::FromJson and checks both the mesh it returns and the text
 * it writes to `problem` when it returns none. The later tests take the same reader through a
 * scene, where a MeshCollider names its mesh file and a bad mesh has to stop the load. The wording
 * of the messages is part of what is checked, so changing one means changing it here as well.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestWorld.h"
#include "platform/physics/CollisionMesh.h"
#include "platform/physics/MeshCollider.h"

namespace hw {
namespace {

// The indices 0, 2, 1 make corner b the third vertex, (0, 0, 1), which shows that corners are
// looked up through the indices and not read in order. The document has one normal for three
// vertices and must still load.
TEST(CollisionMesh, ReadsPositionsIndicesAndColours) {
    std::string problem;
    const auto mesh = CollisionMesh::FromJson(Json::parse(R"({"format": 1,
        "positions": [0, 0, 0, 1, 0, 0, 0, 0, 1], "indices": [0, 2, 1],
        "colors": [1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0.5], "normals": [0, 1, 0]})"),
                                              problem);
    ASSERT_TRUE(mesh) << problem;
    EXPECT_EQ(mesh->triangleCount(), 1);
    ASSERT_TRUE(mesh->hasColors());
    EXPECT_FLOAT_EQ(mesh->colors[2].a, 0.5f);
    Vec3 a, b, c;
    ASSERT_TRUE(mesh->Triangle(0, a, b, c));
    EXPECT_EQ(b, Vec3(0.0f, 0.0f, 1.0f));
    // An index outside 0 to triangleCount() - 1 is answered with false, on both sides of the
    // range.
    EXPECT_FALSE(mesh->Triangle(1, a, b, c));
    EXPECT_FALSE(mesh->Triangle(-1, a, b, c));
    const auto plain = CollisionMesh::FromJson(Json::parse(R"({"positions": [0, 0, 0, 1, 0, 0, 0, 0, 1],
        "indices": [0, 2, 1]})"),
                                               problem);
    ASSERT_TRUE(plain) << "colours and the format key are optional";
    EXPECT_FALSE(plain->hasColors());
}

TEST(CollisionMesh, NamesWhatIsWrongWithABrokenDocument) {
    const std::string three = R"("positions": [0, 0, 0, 1, 0, 0, 0, 0, 1])";
    struct Case {
        std::string document;
        std::string problem;
    };
    // Each document goes wrong in one place, so the message can be compared whole. With three
    // vertices the valid indices are 0 to 2, which makes 3 the first one refused, and colours need
    // 3 * 4 = 12 numbers.
    const Case cases[] = {
        {"[]", "expected a mesh object"},
        {R"({"format": 2, )" + three + R"(, "indices": [0, 1, 2]})", "format: only format 1 is known"},
        {R"({"indices": [0, 1, 2]})", "positions: missing"},
        {R"({"positions": [0, 0, 0, 1], "indices": [0, 1, 2]})", "positions: expected a multiple of 3 numbers, found 4"},
        {R"({"positions": [0, "1", 0], "indices": [0, 0, 0]})", "positions[1]: expected a finite number"},
        {"{" + three + R"(, "indices": []})", "indices: the mesh has no triangles"},
        {"{" + three + R"(, "indices": [0, 1, 3]})", "indices[2]: no vertex 3 (the mesh has 3 vertices)"},
        {"{" + three + R"(, "indices": [0.5, 1, 2]})", "indices[0]: no vertex 0.5 (the mesh has 3 vertices)"},
        {"{" + three + R"(, "indices": [0, 1, 2], "colors": [1, 1, 1, 1, 1, 1, 1, 1]})",
         "colors: expected 4 numbers per vertex (12), found 8"},
    };
    for (const Case& c : cases) {
        std::string problem;
        EXPECT_FALSE(CollisionMesh::FromJson(Json::parse(c.document), problem)) << c.document;
        EXPECT_EQ(problem, c.problem) << c.document;
    }
}

TEST(CollisionMesh, AScenesBrokenMeshStopsTheLoadWithTheFieldNamed) {
    struct Case {
        const char* mesh;
        const char* line;
    };
    // The first file cannot be read. The second one can but is no mesh, so the reader's own
    // message, "positions: missing", must come through behind the object, the field and the file
    // name.
    const Case cases[] = {
        {"meshes/none.json", "test scene: Patch: MeshCollider.mesh: cannot read mesh \"meshes/none.json\""},
        {"scenes/Sandbox.json",
         "test scene: Patch: MeshCollider.mesh: mesh \"scenes/Sandbox.json\": positions: missing"},
    };
    for (const Case& c : cases) {
        TestWorld world(std::string(R"({"format": 1, "objects": [{"name": "Patch", "components": [
            {"type": "MeshCollider", "mesh": ")") +
                        c.mesh + R"("}]}]})");
        EXPECT_FALSE(world.loaded()) << c.mesh;
        EXPECT_TRUE(world.log().Contains(c.line)) << c.mesh;
    }
}

// Leaving the mesh out is allowed and the scene loads; the collider then covers nothing, which
// shows as bounds with zero extents even after stepping.
TEST(CollisionMesh, AMeshColliderWithoutAMeshIsNotInTheWorld) {
    TestWorld world(R"({"format": 1, "objects": [{"name": "Patch", "components": [{"type": "MeshCollider"}]}]})");
    ASSERT_TRUE(world.loaded());
    world.Step(2);
    EXPECT_FALSE(world.Find<MeshCollider>("Patch").bounds().extents != Vec3(0.0f));
}

}  // namespace
}  // namespace hw
