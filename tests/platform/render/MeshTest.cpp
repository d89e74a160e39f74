/*
 * Checks mesh geometry, the mesh file loader and the bounds that renderers report. The mesh tests
 * mostly work on Mesh objects directly: a failed load gives a null pointer and puts the reason in
 * a string passed by the caller. The bounds tests load a scene, change a transform or a line and
 * read bounds() straight away with no world.Step() between, so a bounds value cached until the
 * next frame would fail them.
 */
#include "platform/render/Mesh.h"

#include <gtest/gtest.h>

#include "TestWorld.h"
#include "platform/prefs/ScratchDirectory.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"

namespace hw {
namespace {

// Allows 0.0001 of error on each axis, because rotated and summed floats rarely match exactly;
// `what` tells which shape or step failed.
void ExpectNear(Vec3 actual, Vec3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

TEST(MeshPrimitives, SizesMatchWhatContentExpectsAndFacesPointOutwards) {
    struct Case {
        PrimitiveShape shape;
        Vec3 size;
    };
    // The sizes are full extents, not radii or half heights: capsule and cylinder are 2 tall and 1
    // wide, and the plane is 10 by 10 with no height at all.
    const Case cases[] = {
        {PrimitiveShape::Box, {1, 1, 1}},     {PrimitiveShape::Sphere, {1, 1, 1}},
        {PrimitiveShape::Capsule, {1, 2, 1}}, {PrimitiveShape::Cylinder, {1, 2, 1}},
        {PrimitiveShape::Plane, {10, 0, 10}},
    };
    for (const Case& c : cases) {
        const auto mesh = Mesh::CreatePrimitive(c.shape);
        const std::string name = mesh->name;
        EXPECT_EQ(mesh->Validate(), "") << name;
        ExpectNear(mesh->bounds().size(), c.size, name);
        ExpectNear(mesh->bounds().center, Vec3(0.0f), name);
        // These two checks stop the test on failure because the loop below uses position indices
        // to read the normals.
        ASSERT_EQ(mesh->normals.size(), mesh->positions.size()) << name;
        ASSERT_EQ(mesh->uvs.size(), mesh->positions.size()) << name;
        int inward = 0, degenerate = 0;
        for (int t = 0; t < mesh->triangleCount(); ++t) {
            const auto [a, b, cc] = mesh->Triangle(t);
            const Vec3 pa = mesh->positions[a], pb = mesh->positions[b], pc = mesh->positions[cc];
            // The cross product points to the side the triangle faces and is twice its area long.
            // With a = (0,0,0), b = (0,0,1) and c = (1,0,0) it is (0,1,0), so that winding faces
            // up.
            const Vec3 face = Cross(pb - pa, pc - pa);
            if (Magnitude(face) < 1e-7f) ++degenerate;
            // All shapes are convex (the plane faces up), so the front must face away from the centre
            // and agree with the vertex normals.
            const Vec3 outward = c.shape == PrimitiveShape::Plane ? Vec3Up() : (pa + pb + pc) / 3.0f;
            // The triangle's midpoint serves as its outward direction only because the shape is
            // centred on the origin, as checked above. For the plane every midpoint lies in the
            // plane itself and the dot product would be 0, hence the fixed up vector. A triangle
            // without area also gives 0 and is counted here as well as in `degenerate`.
            if (Dot(face, outward) <= 0 ||
                Dot(face, mesh->normals[a] + mesh->normals[b] + mesh->normals[cc]) <= 0)
                ++inward;
        }
        EXPECT_EQ(inward, 0) << name << ": triangles wound the wrong way";
        EXPECT_EQ(degenerate, 0) << name;
    }
}

TEST(MeshFiles, AFileGivesPositionsColoursAndCornersByTriangle) {
    std::string problem;
    const auto ramp = Mesh::LoadFile(HW_SOURCE_DIR "/content/meshes/Ramp.json", problem);
    ASSERT_TRUE(ramp) << problem;
    EXPECT_EQ(ramp->name, "Ramp");
    EXPECT_EQ(ramp->triangleCount(), 8);
    ExpectNear(ramp->bounds().size(), {1, 1, 1}, "ramp");
    ExpectNear(ramp->bounds().center, {0, 0.5f, 0}, "ramp");
    EXPECT_EQ(ramp->normals.size(), ramp->positions.size()) << "normals are computed when the file has none";
    // Triangle() counts from 0, so this is the third triangle. Its last corner is vertex 2, whose
    // alpha of 0.2 comes from the file's colours.
    const auto corners = ramp->Triangle(2);
    EXPECT_EQ(corners[0], 0u);
    EXPECT_EQ(corners[2], 2u);
    EXPECT_FLOAT_EQ(ramp->ColorAt(corners[2]).a, 0.2f);
    // With 8 triangles the valid numbers are 0 to 7; a number beyond them gives three zeros
    // instead of reading past the index list.
    EXPECT_EQ(ramp->Triangle(99), (std::array<std::uint32_t, 3>{0, 0, 0}));

    const auto box = Mesh::CreatePrimitive(PrimitiveShape::Box);
    EXPECT_FALSE(box->hasColors());
    EXPECT_EQ(box->ColorAt(0), Color::White()) << "no colours reads as white (no dust)";
}

TEST(MeshFiles, BrokenFilesNameTheProblem) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Each text breaks one rule. With 3 positions the valid indices are 0 to 2, so the 3 is
    // refused, and the message gives its place in the flat list, triangles[2], not the number of
    // the triangle.
    const Case cases[] = {
        {R"({"format": 1, "triangles": [0, 1, 2]})", "a mesh needs \"positions\" and \"triangles\""},
        {R"({"format": 1, "positions": [[0,0,0],[1,0,0],[0,1,0]], "triangles": [0, 1, 3]})",
         "triangles[2] is 3 but there are 3 positions"},
        {R"({"format": 1, "positions": [[0,0,0],[1,0,0],[0,1,0]], "triangles": [0, 1]})",
         "triangles has 2 indices, not a multiple of 3"},
        {R"({"format": 1, "positions": [[0,0,0],[1,0,0],[0,1,0]], "colors": [[1,1,1]], "triangles": [0, 1, 2]})",
         "colors has 1 entries for 3 positions"},
        {R"({"format": 1, "positions": [[0,0],[1,0,0],[0,1,0]], "triangles": [0, 1, 2]})",
         "mesh: positions[0]: expected an array of 3 numbers"},
        {R"({"format": 1, "vertices": [], "positions": [], "triangles": []})", "mesh: vertices: unknown key"},
    };
    ScratchDirectory dir;
    for (const Case& c : cases) {
        dir.Write("m.json", c.text);
        // Declared inside the loop so that it starts empty and a message from the previous case
        // cannot pass for this one.
        std::string problem;
        EXPECT_FALSE(Mesh::LoadFile(dir.Join("m.json"), problem)) << c.text;
        EXPECT_NE(problem.find(c.message), std::string::npos) << problem;
        EXPECT_NE(problem.find(dir.Join("m.json")), std::string::npos) << problem;
    }
}

// A wrong mesh name makes the whole scene fail to load rather than leaving the renderer without a
// mesh, and the message lists the names that would work.
TEST(MeshFiles, AnUnknownPrimitiveIsReported) {
    TestWorld world(R"({"format": 1, "objects": [{ "name": "R", "components": [
        { "type": "MeshRenderer", "mesh": "primitive:Cone" }] }]})");
    EXPECT_FALSE(world.loaded());
    EXPECT_TRUE(
        world.log().ContainsSubstring("R: MeshRenderer.mesh: unknown primitive \"Cone\" (expected Box, "
                                      "Sphere, Capsule, Cylinder or Plane)"));
}

TEST(RendererBounds, FollowTransformChangesMadeJustBefore) {
    TestWorld world(R"({"format": 1, "objects": [{ "name": "Holder", "position": [2, 0, 0], "children": [
        { "name": "Cube", "position": [0, 1, 0], "components": [{ "type": "MeshRenderer", "mesh": "primitive:Box" }] },
        { "name": "Same", "components": [{ "type": "MeshRenderer", "mesh": "primitive:Box" }] }] }]})");
    Transform& holder = world.Object("Holder").transform();
    const MeshRenderer& cube = world.Find<MeshRenderer>("Holder/Cube");
    ExpectNear(cube.bounds().center, {2, 1, 0}, "placed");
    ExpectNear(cube.bounds().size(), {1, 1, 1}, "placed");
    EXPECT_EQ(cube.sharedMesh(), world.Find<MeshRenderer>("Holder/Same").sharedMesh())
        << "one mesh per primitive";

    // Turned by 45 degrees, the unit box needs cos 45 + sin 45 = 1.414 along x and z to enclose
    // it; its height does not change.
    holder.SetEulerAngles({0, 45, 0});
    ExpectNear(cube.bounds().size(), {std::sqrt(2.0f), 1, std::sqrt(2.0f)}, "rotated");
    holder.SetLocalScale({2, 3, 1});
    // The holder's scale stretches the cube's offset, 1 × 3 = 3 upwards, but not the holder's own
    // position, so x stays 2. The 45 degree turn is about y and leaves an offset along y where it
    // is.
    ExpectNear(cube.bounds().center, {2, 3, 0}, "scaled");
    ExpectNear(cube.localBounds().size(), {1, 1, 1}, "local bounds ignore the transform");
}

TEST(RendererBounds, LinesMeasureTheirPointsInTheirOwnSpace) {
    TestWorld world(R"({"format": 1, "objects": [{ "name": "Arc", "position": [10, 0, 0], "components": [
        { "type": "LineRenderer", "useWorldSpace": false, "points": [[0, 0, 0], [0, 2, 4]] }] }]})");
    LineRenderer& line = world.Find<LineRenderer>("Arc");
    // The two points span (0,0,0) to (0,2,4), whose middle is (0,1,2); the object's position adds
    // 10 along x.
    ExpectNear(line.bounds().center, {10, 1, 2}, "local points move with the object");
    line.useWorldSpace = true;
    ExpectNear(line.bounds().center, {0, 1, 2}, "world points do not");
    // Growing to 3 makes index 2 valid, so the count has to be raised before that point is set.
    // The z range then runs from -4 to 4 and its middle moves from 2 to 0.
    line.SetPositionCount(3);
    line.SetPosition(2, {0, 0, -4});
    line.SetPosition(3, {9, 9, 9});  // out of range: ignored
    EXPECT_EQ(line.positionCount(), 3);
    ExpectNear(line.bounds().center, {0, 1, 0}, "grown");
}

}  // namespace
}  // namespace hw
