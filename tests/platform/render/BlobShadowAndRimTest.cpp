/*
 * Checks the blob shadow's size and darkness by height, its loading and listing, and the search
 * for the rim light that applies to a renderer. The footprint tests need only a bare BlobShadow,
 * while the others load a small scene into a TestWorld and switch components and objects on and
 * off. They compare component addresses, not values, so they show which instance was listed or
 * found.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/RimLight.h"

namespace hw {
namespace {

struct FootprintCase {
    float height;
    float radius;
    float opacity;
};

TEST(BlobShadowFootprint, ShrinksAndFadesWithHeightAndIsGoneAtTheFadeHeight) {
    BlobShadow shadow;
    shadow.radius = 1.0f;
    shadow.opacity = 0.8f;
    shadow.fadeHeight = 4.0f;
    // With t = height / fadeHeight, the darkness follows (1 - t)² and the radius loses 0.4 t of
    // itself: at height 2, t is 0.5, giving radius 0.8 and a quarter of the opacity. At the fade
    // height the radius falls straight to 0, where the same slope would still give 0.6.
    const FootprintCase cases[] = {
        {0.0f, 1.0f, 0.8f},            // resting: the whole disc
        {-0.5f, 1.0f, 0.8f},           // sunk into the ground counts as resting
        {1.0f, 0.9f, 0.8f * 0.5625f},  // a quarter of the way: (3/4)² of the darkness
        {2.0f, 0.8f, 0.8f * 0.25f},
        {4.0f, 0.0f, 0.0f},            // at the fade height nothing shows
        {40.0f, 0.0f, 0.0f},
    };
    for (const FootprintCase& c : cases) {
        const BlobShadow::Footprint f = shadow.FootprintAt(c.height);
        EXPECT_NEAR(f.radius, c.radius, 1e-5f) << "height " << c.height;
        EXPECT_NEAR(f.opacity, c.opacity, 1e-5f) << "height " << c.height;
    }
}

TEST(BlobShadowFootprint, OutOfRangeSettingsGiveASensibleDisc) {
    BlobShadow shadow;
    shadow.radius = -2.0f;
    shadow.opacity = 3.0f;
    // Height divided by a zero fade height has no useful value, so this case has to be decided
    // separately: full at rest, nothing above it.
    shadow.fadeHeight = 0.0f;
    EXPECT_FLOAT_EQ(shadow.FootprintAt(0.0f).radius, 0.0f) << "a negative radius draws nothing";
    EXPECT_FLOAT_EQ(shadow.FootprintAt(0.0f).opacity, 1.0f) << "darkness is at most black";
    shadow.radius = 0.5f;
    EXPECT_FLOAT_EQ(shadow.FootprintAt(0.0f).radius, 0.5f) << "no fade height: shown at rest";
    EXPECT_FLOAT_EQ(shadow.FootprintAt(0.01f).opacity, 0.0f) << "and gone as soon as it lifts";
}

// Hero holds Body, which holds Hat; Crate is a separate root. Body has a renderer but no rim of
// its own, Hat has both, and Crate has no rim anywhere above it, which gives the rim lookup its
// different outcomes.
const char* const kCharacters = R"({"format": 1, "objects": [
    { "name": "Hero", "components": [
        { "type": "BlobShadow", "radius": 0.6, "opacity": 0.5, "fadeHeight": 3, "groundOffset": 0.25 },
        { "type": "RimLight", "color": [0.2, 0.4, 1, 1], "strength": 2, "power": 4 } ],
      "children": [
        { "name": "Body", "components": [ { "type": "MeshRenderer", "mesh": "primitive:Capsule" } ],
          "children": [
            { "name": "Hat", "components": [ { "type": "MeshRenderer", "mesh": "primitive:Box" },
                                             { "type": "RimLight", "strength": 1 } ] } ] } ] },
    { "name": "Crate", "components": [ { "type": "MeshRenderer", "mesh": "primitive:Box" } ] }]})";

TEST(BlobShadowList, ContentFieldsLoadAndTheShadowIsListedWhileActiveAndEnabled) {
    TestWorld world(kCharacters);
    ASSERT_TRUE(world.loaded());
    BlobShadow& shadow = world.Find<BlobShadow>("Hero");
    EXPECT_FLOAT_EQ(shadow.radius, 0.6f);
    EXPECT_FLOAT_EQ(shadow.opacity, 0.5f);
    EXPECT_FLOAT_EQ(shadow.fadeHeight, 3.0f);
    EXPECT_FLOAT_EQ(shadow.groundOffset, 0.25f);

    ActiveList<BlobShadow>& list = RenderWorld::Current().blobShadows();
    // Counts how often this very shadow is in the list, so a double registration would show as 2
    // and not pass as merely present.
    const auto listed = [&] {
        int count = 0;
        list.Walk([&](BlobShadow& s) { count += &s == &shadow ? 1 : 0; });
        return count;
    };
    EXPECT_EQ(listed(), 1);
    shadow.SetEnabled(false);
    EXPECT_EQ(listed(), 0) << "switched off: no disc";
    // Enabled again before the object is deactivated, so the next check depends on the object's
    // state alone.
    shadow.SetEnabled(true);
    world.FindObject("Hero")->SetActive(false);
    EXPECT_EQ(listed(), 0) << "an inactive object casts no shadow";
    world.FindObject("Hero")->SetActive(true);
    EXPECT_EQ(listed(), 1) << "listed once, however often it comes back";
}

TEST(RimLightLookup, TheNearestEnabledRimOnTheObjectOrAnAncestorEdgesARenderer) {
    TestWorld world(kCharacters);
    ASSERT_TRUE(world.loaded());
    const RimLight& heroRim = world.Find<RimLight>("Hero");
    RimLight& hatRim = world.Find<RimLight>("Hat");
    EXPECT_EQ(heroRim.color, (Color{0.2f, 0.4f, 1.0f, 1.0f}));
    EXPECT_FLOAT_EQ(heroRim.strength, 2.0f);
    EXPECT_FLOAT_EQ(heroRim.power, 4.0f);

    // Body carries no rim, so the search moves up to Hero.
    EXPECT_EQ(RimLight::For(world.Find<MeshRenderer>("Body")), &heroRim) << "from the parent";
    EXPECT_EQ(RimLight::For(world.Find<MeshRenderer>("Hat")), &hatRim) << "its own comes first";
    hatRim.SetEnabled(false);
    // The search now passes Hat's disabled rim, finds none on Body and ends at Hero, two levels
    // up.
    EXPECT_EQ(RimLight::For(world.Find<MeshRenderer>("Hat")), &heroRim) << "a switched-off rim is passed over";
    // Hero's rim does not reach Crate, because only ancestors are searched and not other roots.
    EXPECT_EQ(RimLight::For(world.Find<MeshRenderer>("Crate")), nullptr);
}

}  // namespace
}  // namespace hw
