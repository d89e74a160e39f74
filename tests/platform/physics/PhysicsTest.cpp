/*
 * Exercises the static Physics queries (rays, sphere sweeps and overlaps) against scenes whose
 * distances can be worked out by hand. Each test loads a TestWorld first and keeps it in scope,
 * because the queries take no world argument. Results come back through a RaycastHit, a caller's
 * fixed buffer or a returned container, and tests mostly compare the names of the objects hit.
 * Hardly anything here steps the simulation on purpose: moved, disabled or resized colliders must
 * be visible to the very next query.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "PhysicsTestKit.h"
#include "platform/engine/Layers.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"

namespace hw::test {
namespace {

// "Near" and "Far" unit boxes on the +z axis, with `nearExtra` spliced into Near's object.
std::string NearAndFar(const std::string& nearExtra = "",
                       const std::string& nearCollider = R"({"type": "BoxCollider"})") {
    // nearExtra follows the position field, so it must be empty or begin with a comma.
    // nearCollider fills the whole component list and may hold several entries, as the body case
    // further down does.
    return R"({"format": 1, "objects": [
        {"name": "Near", "position": [0, 0, 5])" +
           nearExtra + R"(, "components": [)" + nearCollider + R"(]},
        {"name": "Far", "position": [0, 0, 10], "components": [{"type": "BoxCollider"}]}]})";
}

// A miss gives "nothing" instead of touching a null collider, so hits and misses can be compared
// in the same way.
std::string NameOf(const RaycastHit& hit) {
    return hit.collider ? hit.collider->sceneObject().name() : "nothing";
}

TEST(Raycast, ReportsTheNearestHitWithPointNormalAndDistance) {
    TestWorld world(NearAndFar());
    RaycastHit hit;
    // The direction has length 3, yet the distance must come out in world units: Near's front face
    // is at 5 - 0.5 = 4.5, not a third of that.
    ASSERT_TRUE(Physics::Raycast(Vec3(0.0f, 0.2f, 0.0f), Vec3(0.0f, 0.0f, 3.0f), hit));
    EXPECT_EQ(NameOf(hit), "Near");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-4f);
    EXPECT_NEAR(hit.point.y, 0.2f, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
    // Boxes have no triangles, so the index is -1; a mesh hit gives 0 or more.
    EXPECT_EQ(hit.triangleIndex, -1);
    EXPECT_EQ(hit.transform(), &world.Object("Near").transform());
    // The face is 4.5 away, so a reach of 4.4 stops just short of it.
    EXPECT_FALSE(Physics::Raycast(Vec3(0.0f), Vec3Forward(), 4.4f)) << "too short";
    EXPECT_FALSE(Physics::Raycast(Vec3(0.0f), Vec3Back())) << "pointing away";
    EXPECT_FALSE(Physics::Raycast(Vec3(0.0f), Vec3(0.0f))) << "no direction";
}

TEST(Raycast, LayerMasksAndTriggerInteractionChooseWhatIsSeen) {
    // The mask is one bit per layer, and Props is layer 14. The first two rows use this bit and
    // its complement on the same scene, so only the mask decides between Near and Far.
    const std::uint32_t props = 1u << 14;
    struct Case {
        const char* name;
        const char* nearExtra;
        bool nearIsTrigger;
        std::uint32_t mask;
        TriggerInteraction triggers;
        bool queriesHitTriggers;
        const char* expected;
    };
    // Far is a solid box on the default layer, so whenever Near is filtered out the ray goes on to
    // hit it. The last two rows show that the argument of the call wins over the global setting,
    // which counts only under UseGlobal.
    const Case cases[] = {
        {"the mask includes Near's layer", R"(, "layer": "Props")", false, props,
         TriggerInteraction::UseGlobal, true, "Near"},
        {"the mask leaves Near's layer out", R"(, "layer": "Props")", false, ~props,
         TriggerInteraction::UseGlobal, true, "Far"},
        {"default layers skip Ignore Raycast", R"(, "layer": 2)", false, Layers::kDefaultRaycastLayers,
         TriggerInteraction::UseGlobal, true, "Far"},
        {"triggers are hit by default", "", true, Layers::kAllLayers, TriggerInteraction::UseGlobal, true,
         "Near"},
        {"triggers ignored on request", "", true, Layers::kAllLayers, TriggerInteraction::Ignore, true,
         "Far"},
        {"triggers ignored by the global setting", "", true, Layers::kAllLayers,
         TriggerInteraction::UseGlobal, false, "Far"},
        {"triggers hit on request despite the setting", "", true, Layers::kAllLayers,
         TriggerInteraction::Collide, false, "Near"},
    };
    for (const Case& c : cases) {
        TestWorld world(NearAndFar(c.nearExtra, c.nearIsTrigger
                                                    ? R"({"type": "BoxCollider", "isTrigger": true})"
                                                    : R"({"type": "BoxCollider"})"));
        // Set in every case, so no row depends on the value the previous one left behind.
        Physics::SetQueriesHitTriggers(c.queriesHitTriggers);
        RaycastHit hit;
        // The return value is not needed: the hit is new for each case, and a miss would show up
        // as "nothing".
        Physics::Raycast(Vec3(0.0f), Vec3Forward(), hit, kInfinity, c.mask, c.triggers);
        EXPECT_EQ(NameOf(hit), c.expected) << c.name;
    }
}

TEST(Raycast, ARayStartingInsideAColliderDoesNotHitIt) {
    struct Case {
        const char* name;
        std::string nearExtra;
        std::string nearCollider;
    };
    const Case cases[] = {
        {"box", "", R"({"type": "BoxCollider", "size": [2, 2, 2]})"},
        {"sphere", "", R"({"type": "SphereCollider", "radius": 1})"},
        {"capsule", "", R"({"type": "CapsuleCollider", "radius": 0.5, "height": 3, "direction": "Z"})"},
        {"a body's part", "",
         R"({"type": "BoxCollider", "size": [2, 2, 2]}, {"type": "RigidBody", "isKinematic": true})"},
        {"a character capsule", "", R"({"type": "CharacterCapsule", "radius": 0.5, "height": 2})"},
    };
    for (const Case& c : cases) {
        // Near is centred on z = 5, and the start at 5.1 lies inside each of these shapes while
        // staying off the exact centre.
        TestWorld world(NearAndFar(c.nearExtra, c.nearCollider));
        for (const Vec3& direction : {Vec3Forward(), Vec3Back(), Vec3Down()}) {
            RaycastHit hit;
            Physics::Raycast(Vec3(0.0f, 0.0f, 5.1f), direction, hit);
            // Going forward the ray must pass out through Near and reach Far. Backward and down
            // there is nothing else, so any hit there would be Near's own inner surface.
            EXPECT_EQ(NameOf(hit), direction == Vec3Forward() ? "Far" : "nothing") << c.name;
        }
        // Without this check the case would also pass if the collider were missing altogether.
        RaycastHit fromOutside;
        Physics::Raycast(Vec3(0.0f), Vec3Forward(), fromOutside);
        EXPECT_EQ(NameOf(fromOutside), "Near") << c.name << " is hit from outside";
    }
}

TEST(Raycast, AllHitsComeNearestFirstOncePerColliderAndAFullBufferKeepsTheNearest) {
    // C is listed first though it is farthest away, so the expected order cannot come from the
    // order of the scene. Front faces along the ray are A at 2.5, Pair at 5.5 and 5.7, and C at 9
    // - 0.5 = 8.5.
    TestWorld world(R"({"format": 1, "objects": [
        {"name": "C", "position": [0, 0, 9], "components": [{"type": "SphereCollider"}]},
        {"name": "A", "position": [0, 0, 3], "components": [{"type": "BoxCollider"}]},
        {"name": "Pair", "position": [0, 0, 6], "components": [{"type": "BoxCollider"},
            {"type": "BoxCollider", "center": [0, 0, 0.2]}]}]})");
    std::array<RaycastHit, 8> hits;
    const int count = Physics::RaycastAll(Vec3(0.0f), Vec3Forward(), hits);
    ASSERT_EQ(count, 4) << "each of Pair's two colliders counts";
    EXPECT_EQ(NameOf(hits[0]), "A");
    EXPECT_NEAR(hits[0].distance, 2.5f, 1e-4f);
    EXPECT_EQ(NameOf(hits[1]), "Pair");
    EXPECT_EQ(NameOf(hits[2]), "Pair");
    // Two hits on one object must come from its two colliders, not from one reported twice.
    EXPECT_NE(hits[1].collider, hits[2].collider);
    EXPECT_EQ(NameOf(hits[3]), "C");
    EXPECT_NEAR(hits[3].distance, 8.5f, 1e-4f);

    std::array<RaycastHit, 2> two;
    // Four colliders compete for two places. The hits at 2.5 and 5.5 stay, while 5.7 and 8.5 are
    // dropped, whatever order they were found in.
    ASSERT_EQ(Physics::RaycastAll(Vec3(0.0f), Vec3Forward(), two), 2);
    EXPECT_EQ(NameOf(two[0]), "A");
    EXPECT_EQ(NameOf(two[1]), "Pair");
    EXPECT_NEAR(two[1].distance, 5.5f, 1e-4f);
    // The form without a buffer has no limit and returns all four.
    EXPECT_EQ(Physics::RaycastAll(Vec3(0.0f), Vec3Forward()).size(), 4u);
}

TEST(Raycast, AMeshHitNamesItsTriangleWhoseCornersGiveTheVertexColour) {
    TestWorld world("platform/physics/fixtures/mesh_scene.json");
    ASSERT_TRUE(world.loaded());
    auto& patch = world.Find<MeshCollider>("Patch");
    ASSERT_TRUE(patch.mesh);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(13.0f, 5.0f, 3.0f), Vec3Down(), hit));
    EXPECT_EQ(hit.collider, &patch);
    EXPECT_EQ(hit.triangleIndex, 1);
    EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);
    // The corner nearest the hit, as footstep effects pick it, carries the painted colour.
    const std::array<std::uint32_t, 3> corners = patch.mesh->Triangle(hit.triangleIndex);
    // The corners are indices into the mesh's positions, which are in local space, so each one is
    // moved to world space before it is measured against the hit point. The strict comparison
    // keeps the earlier corner on a tie.
    std::uint32_t nearest = corners[0];
    for (std::uint32_t corner : corners)
        if (Distance(hit.point, patch.transform().TransformPoint(patch.mesh->positions[corner])) <
            Distance(hit.point, patch.transform().TransformPoint(patch.mesh->positions[nearest])))
            nearest = corner;
    EXPECT_EQ(nearest, 3u);
    EXPECT_FLOAT_EQ(patch.mesh->ColorAt(nearest).a, 0.25f);
    ASSERT_TRUE(Physics::Raycast(Vec3(10.5f, 1.0f, 0.5f), Vec3Down(), hit));
    EXPECT_EQ(hit.triangleIndex, 0);
    // The surface lies at y = 0 and faces up. This ray comes from below at the same x and z as the
    // first one, so only the facing can make it miss.
    EXPECT_FALSE(Physics::Raycast(Vec3(13.0f, -1.0f, 3.0f), Vec3Up())) << "the back face is not hit";

    // The same mesh unscaled and turned a quarter about up: local (0.5, 0, 1.8) lies in triangle 1.
    auto& plain = world.Find<MeshCollider>("Plain");
    // The point is 2 above the surface in local space. With no scale and a turn only about up,
    // that is also 2 in world space, which gives the expected distance.
    const Vec3 above = plain.transform().TransformPoint(Vec3(0.5f, 2.0f, 1.8f));
    ASSERT_TRUE(Physics::Raycast(above, Vec3Down(), hit));
    EXPECT_EQ(hit.collider, &plain);
    EXPECT_EQ(hit.triangleIndex, 1);
    EXPECT_NEAR(hit.distance, 2.0f, 1e-4f);
}

TEST(Raycast, UnboundedRaysKeepTheirPrecisionFarAway) {
    TestWorld world(R"({"format": 1, "objects": [
        {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [4000, 1, 4000]}]}]})");
    RaycastHit hit;
    // The ground's top is at -0.5 + 0.5 = 0 and reaches 2000 out from the origin, so this ray
    // lands on it after exactly 800. No maximum distance is passed: a hit worked out as a fraction
    // of an enormous ray would lose the digits that a tolerance of 0.001 needs.
    ASSERT_TRUE(Physics::Raycast(Vec3(1500.0f, 800.0f, -1200.0f), Vec3Down(), hit));
    EXPECT_NEAR(hit.distance, 800.0f, 1e-3f);
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
}

TEST(Raycast, SeesTransformAndEnableChangesAtOnce) {
    TestWorld world(NearAndFar());
    auto& near = world.Object("Near");
    RaycastHit hit;
    near.transform().SetPosition(Vec3(0.0f, 0.0f, 2.0f));
    ASSERT_TRUE(Physics::Raycast(Vec3(0.0f), Vec3Forward(), hit));
    // The front face is now at 2 - 0.5 = 1.5.
    EXPECT_NEAR(hit.distance, 1.5f, 1e-4f) << "moved without a step in between";
    near.GetComponent<Collider>()->SetEnabled(false);
    ASSERT_TRUE(Physics::Raycast(Vec3(0.0f), Vec3Forward(), hit));
    EXPECT_EQ(NameOf(hit), "Far") << "a disabled collider is gone at once";
    near.GetComponent<Collider>()->SetEnabled(true);
    near.transform().SetLocalScale(Vec3(1.0f, 1.0f, 3.0f));
    ASSERT_TRUE(Physics::Raycast(Vec3(0.0f), Vec3Forward(), hit));
    // Three times as deep, the box reaches 1.5 either side of z = 2, so its face is at 0.5.
    EXPECT_NEAR(hit.distance, 0.5f, 1e-4f) << "back, and scaled";
}

TEST(Queries, NonFiniteArgumentsFindNothingAndWarnOnce) {
    TestWorld world(NearAndFar());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::array<RaycastHit, 4> hits;
    std::array<Collider*, 4> found{};
    // The bad values are spread over origin, direction, radius and rotation, and over NaN and
    // infinity, so each query has to check its own arguments. Where a query fills a buffer,
    // failure is a count of 0.
    EXPECT_FALSE(Physics::Raycast(Vec3(0.0f, nan, 0.0f), Vec3Forward()));
    EXPECT_FALSE(Physics::Raycast(Vec3(0.0f), Vec3(kInfinity, 0.0f, 1.0f)));
    EXPECT_EQ(Physics::RaycastAll(Vec3(0.0f), Vec3(nan), hits), 0);
    EXPECT_EQ(Physics::SphereCastAll(Vec3(0.0f), nan, Vec3Forward(), hits), 0);
    EXPECT_EQ(Physics::OverlapSphere(Vec3(0.0f, 0.0f, 5.0f), kInfinity, found), 0);
    EXPECT_EQ(Physics::OverlapBox(Vec3(0.0f, 0.0f, 5.0f), Vec3(1.0f), MakeQuat(nan, 0, 0, 1), found), 0);
    EXPECT_EQ(
        world.log().Count("Physics.Raycast: a position, direction or size is not finite; nothing is found"),
        1u)
        << "one warning, not one per call";
    // kInfinity is refused as a position, direction or size, but other tests pass it as the
    // maximum distance, where it is valid.
    EXPECT_TRUE(Physics::Raycast(Vec3(0.0f), Vec3Forward(), 20.0f)) << "finite queries still work";
}

TEST(Raycast, ABodysPartReportsItsOwnObjectAndTheBody) {
    TestWorld world(R"({"format": 1, "objects": [
        {"name": "Cart", "position": [0, 0, 5], "components": [{"type": "RigidBody", "isKinematic": true},
            {"type": "BoxCollider"}],
         "children": [{"name": "Bumper", "tag": "Damage", "layer": "Props", "position": [0, 0, -1],
            "components": [{"type": "BoxCollider", "size": [1, 1, 0.5]}]}]}]})");
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0.0f), Vec3Forward(), hit));
    EXPECT_EQ(NameOf(hit), "Bumper");
    EXPECT_TRUE(hit.collider->sceneObject().CompareTag("Damage"));
    // Bumper sits at 5 - 1 = 4 and is 0.5 deep, so its face is at 3.75, ahead of Cart's at 4.5.
    EXPECT_NEAR(hit.distance, 3.75f, 1e-4f);
    // Bumper has no body of its own; the hit reports the one on its parent, Cart.
    EXPECT_EQ(hit.rigidBody(), &world.Find<RigidBody>("Cart"));
    // Leaving out layer 14 removes Bumper alone, so the ray carries on to Cart's own box.
    ASSERT_TRUE(Physics::Raycast(Vec3(0.0f), Vec3Forward(), hit, kInfinity, ~(1u << 14)));
    EXPECT_EQ(NameOf(hit), "Cart") << "the part's own layer is what masks test";
}

// The sweep scene: a sphere of radius 0.5 at the origin sweeping along +z.
const char* kSweepScene = R"({"format": 1, "objects": [
    {"name": "Touching", "position": [0.8, 0, 0], "components": [{"type": "BoxCollider"}]},
    {"name": "A", "position": [0, 0, 4], "components": [{"type": "BoxCollider"}]},
    {"name": "B", "position": [0, 0, 7], "components": [{"type": "SphereCollider"}]},
    {"name": "Zone", "position": [0, 0, 2], "components": [{"type": "BoxCollider", "isTrigger": true}]},
    {"name": "Behind", "position": [0, 0, -3], "components": [{"type": "BoxCollider"}]},
    {"name": "Aside", "position": [3, 0, 5], "components": [{"type": "BoxCollider"}]}]})";

TEST(SphereCast, ReportsStartOverlapsAtZeroThenHitsAlongThePath) {
    TestWorld world(kSweepScene);
    std::array<RaycastHit, 32> hits;
    // Touching reaches in to x = 0.3, inside the sphere's 0.5, so it overlaps at the start. A's
    // face at 3.5 is met after 3.5 - 0.5 = 3, and B, a sphere of radius 0.5 at z = 7, after 7 - 1
    // = 6. Zone is a trigger and ignored, Behind is on the wrong side, and Aside begins at x =
    // 2.5, clear of the path.
    const int count = Physics::SphereCastAll(Vec3(0.0f), 0.5f, Vec3Forward(), hits, 10.0f, Layers::kAllLayers,
                                             TriggerInteraction::Ignore);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(NameOf(hits[0]), "Touching");
    EXPECT_EQ(hits[0].distance, 0.0f);
    // A start overlap has no surface crossing to take a normal from, so it gets the reverse of the
    // sweep direction and a distance of exactly 0.
    EXPECT_EQ(hits[0].normal, Vec3Back());
    EXPECT_NEAR(hits[0].point.x, 0.3f, 1e-5f) << "the nearest point of the touching box";
    EXPECT_EQ(NameOf(hits[1]), "A");
    EXPECT_NEAR(hits[1].distance, 3.0f, 2e-3f);
    EXPECT_NEAR(hits[1].normal.z, -1.0f, 1e-3f);
    EXPECT_EQ(NameOf(hits[2]), "B");
    EXPECT_NEAR(hits[2].distance, 6.0f, 2e-3f);
}

TEST(SphereCast, BufferLimitsTriggersAndMasks) {
    TestWorld world(kSweepScene);
    std::array<RaycastHit, 2> two;
    // The same three hits compete for two places, so B, the farthest at 6, is the one that goes.
    ASSERT_EQ(Physics::SphereCastAll(Vec3(0.0f), 0.5f, Vec3Forward(), two, 10.0f, Layers::kAllLayers,
                                     TriggerInteraction::Ignore),
              2);
    EXPECT_EQ(NameOf(two[0]), "Touching");
    EXPECT_EQ(NameOf(two[1]), "A") << "the nearest are kept";
    std::array<RaycastHit, 8> hits;
    // Collide adds Zone to the three solid hits.
    int count = Physics::SphereCastAll(Vec3(0.0f), 0.5f, Vec3Forward(), hits, 10.0f, Layers::kAllLayers,
                                       TriggerInteraction::Collide);
    EXPECT_EQ(count, 4);
    EXPECT_TRUE(std::any_of(hits.begin(), hits.begin() + count,
                            [](const RaycastHit& h) { return NameOf(h) == "Zone"; }));
    // With A moved to the masked-out layer, Touching and B remain, and B moves up to second place.
    world.Object("A").SetLayer(Layers::NameToLayer("Props"));
    count = Physics::SphereCastAll(Vec3(0.0f), 0.5f, Vec3Forward(), hits, 10.0f, ~(1u << 14),
                                   TriggerInteraction::Ignore);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(NameOf(hits[1]), "B");
    // An attack point that did not move sweeps a tiny step: only what it touches is found.
    count = Physics::SphereCastAll(Vec3(0.0f), 0.5f, Vec3Forward(), hits, 0.0001f);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(NameOf(hits[0]), "Touching");
    // A ray with no direction finds nothing, but a sphere still has a volume, so what it touches
    // at the start is reported.
    EXPECT_EQ(Physics::SphereCastAll(Vec3(0.0f), 0.5f, Vec3(0.0f), hits), 1)
        << "no direction: start overlaps only";
}

TEST(Overlap, SphereAndBoxFillTheBufferAndReportTheCount) {
    TestWorld world(R"({"format": 1, "objects": [
        {"name": "Ball", "position": [0.6, 0, 0.6], "components": [{"type": "SphereCollider", "radius": 0.2}]},
        {"name": "Off", "position": [0.5, 0, -0.5], "components": [{"type": "SphereCollider", "radius": 0.2}]},
        {"name": "Rod", "position": [0, 0, -2.5], "components": [{"type": "CapsuleCollider", "radius": 0.2, "height": 2,
            "direction": "X"}]},
        {"name": "Zone", "position": [0, 1, 0], "layer": "Checkpoint", "components": [
            {"type": "BoxCollider", "size": [0.5, 0.5, 0.5], "isTrigger": true}]}]})");
    std::array<Collider*, 8> found{};
    // Names are sorted because the order of overlap results is not something to rely on. The
    // lambda reads the shared buffer by reference, so it has to be called before the next query
    // overwrites it, and only the first count entries are looked at.
    auto names = [&](int count) {
        std::vector<std::string> n;
        for (int i = 0; i < count; ++i) n.push_back(found[static_cast<std::size_t>(i)]->sceneObject().name());
        std::sort(n.begin(), n.end());
        return n;
    };
    // The nearest points of Ball, Off and Zone are about 0.65, 0.51 and 0.75 from the origin, all
    // within 1. Rod's side is 2.5 - 0.2 = 2.3 away and stays out.
    int count = Physics::OverlapSphere(Vec3(0.0f), 1.0f, found);
    EXPECT_EQ(names(count), (std::vector<std::string>{"Ball", "Off", "Zone"})) << "triggers are returned";
    count = Physics::OverlapSphere(Vec3(0.0f), 1.0f, found, Layers::kAllLayers, TriggerInteraction::Ignore);
    EXPECT_EQ(names(count), (std::vector<std::string>{"Ball", "Off"}));
    count = Physics::OverlapSphere(Vec3(0.0f), 1.0f, found, Layers::GetMask({"Checkpoint"}));
    EXPECT_EQ(names(count), (std::vector<std::string>{"Zone"}));
    std::array<Collider*, 2> two{};
    EXPECT_EQ(Physics::OverlapSphere(Vec3(0.0f), 1.0f, two), 2) << "a full buffer keeps the first found";
    // The two results must be different colliders, not one entered twice.
    EXPECT_NE(two[0], two[1]);
    // Rod's side is at z = -2.3, and the sphere reaches -1.6 - 0.75 = -2.35, just past it.
    EXPECT_EQ(Physics::OverlapSphere(Vec3(0.0f, 0.0f, -1.6f), 0.75f).size(), 1u) << "reaches the rod's side";

    // A thin box turned 45 degrees covers Ball (along its length) but not Off, though both lie
    // inside its axis-aligned bounds.
    const Quat turned = Euler(0.0f, 45.0f, 0.0f);
    // The size is given as half extents, so the box runs 1 unit each way along the diagonal. Ball
    // is centred on that diagonal about 0.85 out. Off lies about 0.71 to the side, and less its
    // radius of 0.2 that is still well beyond the half width of 0.1.
    count = Physics::OverlapBox(Vec3(0.0f), Vec3(0.1f, 0.5f, 1.0f), turned, found, Layers::kAllLayers,
                                TriggerInteraction::Ignore);
    EXPECT_EQ(names(count), (std::vector<std::string>{"Ball"}));
    // This box lies wholly inside the rod, so the overlap must count even where no surfaces cross.
    count = Physics::OverlapBox(Vec3(0.0f, 0.0f, -2.5f), Vec3(0.1f), QuatIdentity(), found);
    EXPECT_EQ(names(count), (std::vector<std::string>{"Rod"}));
}

TEST(Overlap, AMeshIsTouchedOnlyNearItsTriangles) {
    TestWorld world("platform/physics/fixtures/mesh_scene.json");
    std::array<Collider*, 4> found{};
    // The sphere's centre is 0.3 above the flat mesh, so a radius of 0.31 touches it and 0.29 does
    // not.
    EXPECT_EQ(Physics::OverlapSphere(Vec3(12.0f, 0.3f, 2.0f), 0.31f, found), 1);
    EXPECT_EQ(Physics::OverlapSphere(Vec3(12.0f, 0.3f, 2.0f), 0.29f, found), 0);
    // Centred on the surface, the box cuts through it at any angle; three units further along x
    // there are no triangles left to touch.
    EXPECT_EQ(Physics::OverlapBox(Vec3(12.0f, 0.0f, 2.0f), Vec3(0.5f), Euler(30.0f, 20.0f, 10.0f), found), 1);
    EXPECT_EQ(Physics::OverlapBox(Vec3(15.0f, 0.0f, 2.0f), Vec3(0.5f), QuatIdentity(), found), 0);
    EXPECT_EQ(Physics::OverlapSphere(Vec3(-9.0f, 0.2f, -1.0f), 0.25f, found), 1)
        << "the unscaled, turned one";
    // Same height and radius, but on the side the turned mesh does not cover. A test that ignored
    // the rotation could get this pair the wrong way round.
    EXPECT_EQ(Physics::OverlapSphere(Vec3(-9.0f, 0.2f, 1.0f), 0.25f, found), 0);
}

TEST(Overlap, ASetterChangesTheShapeAtOnce) {
    TestWorld world(R"({"format": 1, "objects": [
        {"name": "Ball", "position": [2, 0, 0], "components": [{"type": "SphereCollider", "radius": 0.5}]}]})");
    EXPECT_TRUE(Physics::OverlapSphere(Vec3(0.0f), 1.0f).empty());
    // Ball's near side moves from 2 - 0.5 = 1.5, out of reach of the unit sphere, to 2 - 1.2 =
    // 0.8, within it. No step runs in between, so the setter itself must update the shape.
    world.Find<SphereCollider>("Ball").SetRadius(1.2f);
    EXPECT_EQ(Physics::OverlapSphere(Vec3(0.0f), 1.0f).size(), 1u);
}

}  // namespace
}  // namespace hw::test
