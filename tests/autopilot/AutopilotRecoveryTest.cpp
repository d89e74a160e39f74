#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "autopilot/PlaythroughSupport.h"
#include "core/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/kit/DamageReceiver.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Template.h"
#include "player/PlayerController.h"

namespace hw::test {
namespace {

constexpr const char* kMeadow = "Activities/Meadow_Hollow";

/// Plays Meadow Hollow until the route reaches step `step` (1-based), then lets the test meddle.
struct Meadow {
    TestWorld world;
    Autopilot pilot;
    Meadow() : pilot(world.engine(), {.pressNext = false}) {}

    bool StartAndPlayTo(std::size_t step) {
        if (!LoadGameplay(world, 0)) return false;
        Play(world, pilot, 60, [&] { return pilot.route() && pilot.stepIndex() + 1 >= step; });
        return pilot.route() && pilot.stepIndex() + 1 == step;
    }
    bool Finish(float seconds = 120) {
        Play(world, pilot, seconds, [&] { return pilot.atCompletionPanel(); });
        return pilot.atCompletionPanel();
    }
};

// A chomper planted on the path: the autopilot strikes it down when it comes within reach and
// goes on to finish the level.
TEST(AutopilotRecovery, StrikesACreatureInTheWayAndFinishes) {
    Meadow m;
    ASSERT_TRUE(m.StartAndPlayTo(4)) << LogText(m.world);  // walking to the log
    std::string problem;
    const auto chomper = Template::LoadFile(HW_SOURCE_DIR "/content/templates/Chomper.json", problem);
    ASSERT_TRUE(chomper) << problem;
    Transform& level = m.world.Object(kMeadow).transform();
    SceneObject* planted = Instantiate(*chomper, level.TransformPoint(Vec3(0.0f, 0.0f, 7.5f)),
                                       Euler(Vec3(0.0f, 180.0f, 0.0f)), &level);
    ASSERT_NE(planted, nullptr);
    const std::string plantedName = planted->name();  // the chomper is gone once struck down
    const Ref<DamageReceiver> health(planted->GetComponentInChildren<DamageReceiver>());
    ASSERT_TRUE(health);
    ASSERT_TRUE(m.Finish()) << LogText(m.world);
    EXPECT_TRUE(m.world.log().Contains("Autopilot: striking " + plantedName)) << LogText(m.world);
    EXPECT_TRUE(!health || health->currentHitPoints <= 0);
}

// The hero is thrown off the side of the meadow half-way: it falls into the death volume,
// respawns at the last checkpoint it touched, and the route resumes at its last resume step.
TEST(AutopilotRecovery, AfterAFallTheRouteResumesAndTheLevelIsFinished) {
    Meadow m;
    ASSERT_TRUE(m.StartAndPlayTo(17)) << LogText(m.world);  // striking the second bell
    SceneObject& overTheEdge = m.world.engine().CreateObject("OverTheEdge");
    overTheEdge.transform().SetPosition(m.world.Object(kMeadow).transform().TransformPoint(Vec3(14.0f, 2.0f, 24.0f)));
    GameManager::Instance()->SetPlayerPosition(&overTheEdge.transform());
    ASSERT_TRUE(m.Finish()) << LogText(m.world);
    EXPECT_TRUE(m.world.log().Contains("Autopilot: the hero is down; waiting for the respawn"));
    // Step 16 (walk to the second bell) is the last resume step before the fall.
    EXPECT_TRUE(m.world.log().Contains("Autopilot: back on its feet; resuming at step 16")) << LogText(m.world);
    EXPECT_TRUE(m.world.log().Contains("Meadow_Hollow Activity Completed"));
}

// An enemy shot (tagged "Projectile") coming close is struck at; the hero's own returned shot, on the
// same layer without the tag, is left to fly.
TEST(AutopilotRecovery, SwingsAtAnEnemyBlobButNotAtItsOwnShot) {
    struct Case {
        const char* tag;
        bool struck;
    };
    for (const Case c : {Case{"Projectile", true}, Case{"Untagged", false}}) {
        SCOPED_TRACE(c.tag);
        Meadow m;
        ASSERT_TRUE(m.StartAndPlayTo(7)) << LogText(m.world);  // walking to the first bell
        SceneObject* hero = m.world.engine().FindObjectByName("Main_Player");
        ASSERT_NE(hero, nullptr);
        SceneObject& blob = m.world.engine().CreateObject("Blob");
        blob.SetLayer(Layers::NameToLayer("Projectile"));
        blob.SetTag(c.tag);
        blob.transform().SetPosition(hero->transform().position() + hero->transform().forward() * 1.5f + Vec3Up());
        ASSERT_NE(blob.AddComponent<SphereCollider>(), nullptr);
        Play(m.world, m.pilot, 1.0f, [] { return false; });
        EXPECT_EQ(m.world.log().Contains("Autopilot: striking Blob"), c.struck) << LogText(m.world);
    }
}

}  // namespace
}  // namespace hw::test
