/*
 * Checks the helpers that measure an object's hierarchy and make a visual copy of it. Small JSON
 * scenes with known shapes are measured in three ways: renderer boxes in world space, a local box
 * free of the object's own rotation, and the meshes' own boxes with no placement at all. The last
 * test copies a nested object and compares the copy with its source. Types are registered before
 * each scene is built, since the scene text refers to components by name.
 */
#include "worldbuilding/SceneObjectExtensions.h"

#include <gtest/gtest.h>

#include <cmath>

#include "TestWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"

namespace hw {
namespace {

// The tolerance of 1e-5 absorbs float error from the transforms; the label tells which of several
// checks in a test failed.
void ExpectVec(Vec3 actual, Vec3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

TEST(SceneObjectExtensions, AnObjectWithoutRenderersHasTheDefaultBoxAndAnEmptyLocalBox) {
    RegisterAllTypes();
    TestWorld world(R"({"format": 1, "objects": [ { "name": "Empty", "position": [4, 5, 6],
        "components": [ { "type": "BoxCollider" } ] } ]})");
    SceneObject& empty = world.Object("Empty");
    const Bounds world_ = SceneObjectExtensions::GetRendererBounds(empty);
    // The object stands at (4, 5, 6), so a centre of zero shows that the default box is not moved
    // to the object. Its collider does not count as something to measure.
    ExpectVec(world_.center, Vec3(0.0f), "renderer bounds centre");
    ExpectVec(world_.size(), Vec3(0.0f), "renderer bounds size");
    const Bounds local = SceneObjectExtensions::GetLocalBounds(empty);
    ExpectVec(local.center, Vec3(0.0f), "local centre");
    ExpectVec(local.size(), Vec3(0.0f), "local size");
    ExpectVec(SceneObjectExtensions::GetMeshBounds(empty).size(), Vec3(0.0f), "mesh bounds");
}

TEST(SceneObjectExtensions, ARotatedCubeIsWiderInTheWorldThanInItsOwnAxesAndKeepsItsRotation) {
    RegisterAllTypes();
    TestWorld world(
        R"({"format": 1, "objects": [ { "name": "Turned", "position": [2, 0, 0], "rotation": [0, 45, 0],
        "components": [ { "type": "MeshRenderer", "mesh": "primitive:Box" } ] } ]})");
    SceneObject& turned = world.Object("Turned");
    const Quat before = turned.transform().rotation();
    // A unit cube turned by 45 degrees is as wide as its diagonal, about 1.414, along the world's
    // x axis.
    EXPECT_NEAR(SceneObjectExtensions::GetRendererBounds(turned).size().x, std::sqrt(2.0f), 1e-5f);
    const Bounds local = SceneObjectExtensions::GetLocalBounds(turned);
    ExpectVec(local.size(), Vec3(1.0f), "local size");
    ExpectVec(local.center, Vec3(0.0f), "local centre");
    // Measuring in the object's own axes must leave no trace on its rotation, so it is compared
    // with the value taken before the call.
    const Quat after = turned.transform().rotation();
    EXPECT_FLOAT_EQ(after.x, before.x);
    EXPECT_FLOAT_EQ(after.y, before.y);
    EXPECT_FLOAT_EQ(after.z, before.z);
    EXPECT_FLOAT_EQ(after.w, before.w);
    EXPECT_NEAR(SceneObjectExtensions::GetRendererBounds(turned).size().x, std::sqrt(2.0f), 1e-5f)
        << "the world sees the rotation again";
}

TEST(SceneObjectExtensions, LocalBoundsReachDownToTheOriginAndSkipInactiveChildren) {
    RegisterAllTypes();
    TestWorld world(
        R"({"format": 1, "objects": [ { "name": "Post", "position": [0, 1, 0], "scale": [2, 2, 2], "children": [
        { "name": "Lamp", "position": [0, 3, 0], "components": [ { "type": "MeshRenderer", "mesh": "primitive:Box" } ] },
        { "name": "Hidden", "active": false, "position": [0, -9, 0],
          "components": [ { "type": "MeshRenderer", "mesh": "primitive:Box" } ] } ] } ]})");
    // The lamp is a 2-unit cube (scaled) centred 6 units above the post's origin: 5..7.
    const Bounds local = SceneObjectExtensions::GetLocalBounds(world.Object("Post"));
    // The lamp alone would start at 5; the box is stretched down to the post's origin. The hidden
    // child, 9 * 2 = 18 units below, would pull the minimum to -19 if it were counted.
    EXPECT_NEAR(local.min().y, 0.0f, 1e-5f) << "reaches the origin";
    EXPECT_NEAR(local.max().y, 7.0f, 1e-5f);
    EXPECT_NEAR(local.size().x, 2.0f, 1e-5f) << "sizes keep the scale";
    const Bounds world_ = SceneObjectExtensions::GetRendererBounds(world.Object("Post"));
    // The post stands at height 1, so the lamp's centre is at 1 + 6 = 7 and its box runs from 6 to
    // 8. Unlike the local box, this one is not extended to the origin.
    EXPECT_NEAR(world_.min().y, 6.0f, 1e-5f) << "the world box is the lamp alone";
}

TEST(SceneObjectExtensions, MeshBoundsCombineTheMeshesOwnBoxesUntransformed) {
    RegisterAllTypes();
    TestWorld world(R"({"format": 1, "objects": [ { "name": "Pair", "children": [
        { "name": "Box", "position": [100, 0, 0], "scale": [5, 5, 5],
          "components": [ { "type": "MeshRenderer", "mesh": "primitive:Box" } ] },
        { "name": "Pole", "components": [ { "type": "MeshRenderer", "mesh": "primitive:Cylinder" } ] } ] } ]})");
    const Bounds meshes = SceneObjectExtensions::GetMeshBounds(world.Object("Pair"));
    // The box's offset of 100 and scale of 5 must have no effect. Both meshes are centred on zero,
    // so the shorter box disappears inside the cylinder's height of 2.
    ExpectVec(meshes.size(), Vec3(1.0f, 2.0f, 1.0f),
              "unit box and unit cylinder of height 2, in their own spaces");
    ExpectVec(meshes.center, Vec3(0.0f), "no placement applied");
}

TEST(SceneObjectExtensions, ADummyIsAFlatVisualCopyWithOnlyTheFirstMaterial) {
    RegisterAllTypes();
    TestWorld world(
        R"({"format": 1, "objects": [ { "name": "Statue", "position": [1, 2, 3], "rotation": [0, 90, 0],
        "components": [ { "type": "BoxCollider" } ],
        "children": [ { "name": "Base", "position": [0, 0, 1], "scale": [2, 1, 1],
            "components": [ { "type": "MeshRenderer", "mesh": "primitive:Box",
                              "materials": ["materials/Ground.json", "materials/Hero.json"] },
                            { "type": "BoxCollider" } ],
            "children": [ { "name": "Head", "position": [0, 2, 0], "scale": [1, 3, 1],
                "components": [ { "type": "MeshRenderer", "mesh": "primitive:Sphere" } ] } ] } ] } ]})");
    // A null source gives a null result instead of a failure.
    EXPECT_EQ(SceneObjectExtensions::Dummy(nullptr), nullptr);
    SceneObject* dummy = SceneObjectExtensions::Dummy(&world.Object("Statue"));
    ASSERT_NE(dummy, nullptr);
    EXPECT_EQ(dummy->name(), "Statue");
    ExpectVec(dummy->transform().position(), Vec3(1, 2, 3), "root placement");
    EXPECT_EQ(dummy->components().size(), 1u) << "the root has its transform only";
    // The source is nested, Statue over Base over Head, but the copy has one level. Statue has no
    // renderer of its own, so only Base and Head are copied.
    ASSERT_EQ(dummy->transform().childCount(), 2) << "one copy per mesh renderer, all direct children";
    const SceneObject& base = dummy->transform().GetChild(0)->sceneObject();
    const SceneObject& head = dummy->transform().GetChild(1)->sceneObject();
    EXPECT_EQ(base.name(), "Base");
    EXPECT_EQ(head.name(), "Head");
    EXPECT_EQ(head.transform().childCount(), 0);
    const Transform& originalHead = world.Object("Statue/Base/Head").transform();
    // With Head no longer under Base, its world position has to be carried over: (1, 2, 3) plus
    // Base's offset turned to (1, 0, 0) plus 2 up gives (2, 4, 3).
    ExpectVec(head.transform().position(), originalHead.position(), "head placement");
    // Base's (2, 1, 1) times Head's (1, 3, 1) gives (2, 3, 1). The copy's root is unscaled, so
    // this can be stored directly as the local scale.
    ExpectVec(head.transform().localScale(), Vec3(2, 3, 1), "world scale as local scale");
    const auto* renderer = base.GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->mesh, world.Find<MeshRenderer>("Statue/Base").mesh);
    // Base lists two materials; the copy keeps the first, the same one the source renderer holds,
    // and drops the second.
    ASSERT_EQ(renderer->materials.size(), 1u);
    EXPECT_EQ(renderer->materials[0], world.Find<MeshRenderer>("Statue/Base").materials[0]);
    EXPECT_EQ(base.GetComponent<BoxCollider>(), nullptr) << "no colliders";
}

}  // namespace
}  // namespace hw
