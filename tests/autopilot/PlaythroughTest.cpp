#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "autopilot/PlaythroughSupport.h"
#include "core/SaveFileCodec.h"
#include "core/SaveLoadData.h"
#include "levelflow/DelayTriggerEvent.h"
#include "levelflow/UIManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/ParticleEffect.h"
#include "platform/ui/TextLabel.h"

namespace hw::test {
namespace {

struct LevelRun {
    int index;
    /// Game time within which the autopilot must reach the completion panel.
    float limitSeconds;
};

class Playthrough : public ::testing::TestWithParam<LevelRun> {};

/// The first object called `name` below `root`, active or not.
SceneObject* FindBelow(SceneObject& root, const std::string& name) {
    for (int i = 0; i < root.transform().childCount(); ++i) {
        SceneObject& child = root.transform().GetChild(i)->sceneObject();
        if (child.name() == name) return &child;
        if (SceneObject* found = FindBelow(child, name)) return found;
    }
    return nullptr;
}

/// Whether the level counts down on a label (Sunken Harbour's tide).
bool HasCountdown(SceneObject& root) {
    if (const DelayTriggerEvent* d = root.GetComponent<DelayTriggerEvent>(); d && d->TimerText) return true;
    for (int i = 0; i < root.transform().childCount(); ++i)
        if (HasCountdown(root.transform().GetChild(i)->sceneObject())) return true;
    return false;
}

// Each level on its own, as the highest unlocked one, with a fixed seed: the autopilot follows the
// level's route to the completion panel. The level's start and completion are logged, the coins are
// 500 for the level, one per coin picked up and 50 for the battery (every route collects it), the
// battery's key is stored and the next level is unlocked.
TEST_P(Playthrough, TheAutopilotFinishesTheLevel) {
    const LevelRun run = GetParam();
    const std::string name = kLevelNames[run.index];
    TestWorldOptions options;
    options.seed = 7;
    TestWorld world("", options);
    world.prefs().SetInt("Unlocked_Level", run.index);
    ASSERT_TRUE(LoadGameplay(world, run.index));
    Autopilot pilot(world.engine(), {.pressNext = false});

    // Watched every frame: the HUD's countdown panel and the battery's pickup burst.
    SceneObject& timerPanel = world.Object("HUD/Timer");
    SceneObject& timerLabel = world.Object("HUD/Timer/Text");
    const bool countdown = HasCountdown(world.Object("Activities/" + name));
    int panelFrames = 0, emptyPanel = 0;
    SceneObject* battery = FindBelow(world.Object("Activities/" + name), "Battery_" + name);
    ASSERT_NE(battery, nullptr);
    Transform* burstAt = battery->transform().Find("PickupBurst");
    ASSERT_NE(burstAt, nullptr);
    const Ref<SceneObject> burst(&burstAt->sceneObject());
    const ParticleEffect& flash = *burst->GetComponent<ParticleEffect>();
    const AudioSource& chime = *burst->GetComponent<AudioSource>();
    int burstFrames = 0, chimeFrames = 0;
    auto watch = [&] {
        if (timerPanel.activeSelf()) ++panelFrames;
        if (timerPanel.activeSelf() && !timerLabel.activeInHierarchy()) ++emptyPanel;
        if (!battery->activeSelf() && burst->activeInHierarchy()) {
            if (flash.particleCount() > 0) ++burstFrames;
            if (chime.isPlaying()) ++chimeFrames;
        }
        return pilot.atCompletionPanel();
    };

    const auto start = std::chrono::steady_clock::now();
    const int frames = Play(world, pilot, run.limitSeconds, watch);
    std::printf("[ playthrough ] %s: %.1f s of play, %.1f s of wall time\n", name.c_str(), frames / 60.0,
                SecondsSince(start));
    ASSERT_TRUE(pilot.atCompletionPanel()) << "no completion panel after " << run.limitSeconds << " s\n"
                                           << LogText(world);
    EXPECT_TRUE(world.log().Contains(name + " Activity Start"));
    EXPECT_TRUE(world.log().Contains(name + " Activity Completed"));
    EXPECT_TRUE(world.log().ContainsSubstring("Autopilot: level complete (" + name));
    EXPECT_FALSE(world.log().ContainsSubstring("has no ")) << LogText(world);  // every route target exists

    SceneObject& level = world.Object("Activities/" + name);
    const int picked = CoinsPicked(level);
    EXPECT_GT(picked, 0);
    EXPECT_EQ(world.prefs().GetInt("Battery_" + name), 1);
    EXPECT_EQ(world.prefs().GetInt("coins"), UIManager::kMissionReward + picked + UIManager::kBatteryReward);
    EXPECT_EQ(world.prefs().GetInt("Unlocked_Level"), run.index + 1);
    EXPECT_EQ(world.prefs().GetInt("Activity"), run.index);

    // The countdown shows its panel for as long as it runs and takes it away when the goal stops
    // it; a level without one never shows the panel.
    EXPECT_EQ(emptyPanel, 0) << "the panel was up without the countdown's text";
    if (countdown)
        EXPECT_GT(panelFrames, 60 * 10);
    else
        EXPECT_EQ(panelFrames, 0);
    EXPECT_FALSE(timerPanel.activeSelf());
    EXPECT_FALSE(timerLabel.activeInHierarchy());
    // The battery went off the moment it was picked up, and its burst and chime played all the
    // same, away from it; then the burst went back under the battery.
    EXPECT_FALSE(battery->activeSelf());
    EXPECT_GT(burstFrames, 10);
    EXPECT_GT(chimeFrames, 10);
    ASSERT_TRUE(burst);
    EXPECT_EQ(burst->transform().parent(), &battery->transform());
    EXPECT_EQ(flash.particleCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, Playthrough,
                         ::testing::Values(LevelRun{0, 90}, LevelRun{1, 120}, LevelRun{2, 120},
                                           LevelRun{3, 85}, LevelRun{4, 120}, LevelRun{5, 120},
                                           LevelRun{6, 150}),
                         [](const ::testing::TestParamInfo<LevelRun>& p) {
                             return std::string(kLevelNames[p.param.index]);
                         });

// Meadow Hollow is the tutorial: its route plays every beat in order (the greeting, the log jump
// with the jump tutorial, three bells, the crate under the ledge, the battery on it, the gate), no
// step runs out of time, and the hero never falls.
TEST(Playthrough, MeadowHollowPlaysEveryBeatWithoutAFall) {
    TestWorld world;
    ASSERT_TRUE(LoadGameplay(world, 0));
    Autopilot pilot(world.engine(), {.pressNext = false});
    Play(world, pilot, 90, [&] { return pilot.atCompletionPanel(); });
    ASSERT_TRUE(pilot.atCompletionPanel()) << LogText(world);
    const std::string log = LogText(world);
    std::size_t at = 0;
    for (const char* beat : {"Cutscene End: Opening", "listen (the Keeper's greeting)", "over the log",
                             "strike Bell_1", "push Crate", "onto the ledge", "strike Bell_2",
                             "strike Bell_3", "Meadow_Hollow Activity Completed"}) {
        const std::size_t found = log.find(beat, at);
        ASSERT_NE(found, std::string::npos) << beat << " (in order)\n" << log;
        at = found;
    }
    EXPECT_EQ(log.find("ran out of time"), std::string::npos) << log;
    EXPECT_EQ(log.find("the hero is down"), std::string::npos) << log;
    EXPECT_EQ(world.prefs().GetInt("Jump_Tutorial"), 1);  // the tutorial ran to its end
    for (int bell = 1; bell <= 3; ++bell)
        EXPECT_TRUE(
            world.Object("Activities/Meadow_Hollow/Bell_" + std::to_string(bell) + "/Rung").activeSelf());
    // The crate was pushed under the battery's ledge and is still there.
    EXPECT_NEAR(world.Object("Activities/Meadow_Hollow/Crate").transform().position().x, -3.9f, 0.3f);
    EXPECT_FALSE(world.Object("Activities/Meadow_Hollow/Gate/Panel").activeSelf());
}

// Clockwork Quarry's pits are crossed on moving platforms: every wait for a platform ends with the
// platform resting at the step's point (within its distance, not moving away), the hero steps
// onto the deck and is carried (it rides as the deck's child) on each crossing, and no step runs out
// of time.
TEST(Playthrough, ClockworkQuarryWaitsForEachPlatformAtTheLipAndRidesIt) {
    TestWorldOptions options;
    options.seed = 7;
    TestWorld world("", options);
    ASSERT_TRUE(LoadGameplay(world, 2));
    Autopilot pilot(world.engine(), {.pressNext = false});
    struct Ended {
        std::size_t step;
        float gap;
        float movedAway;
    };
    std::vector<Ended> waits;
    int ridingFrames = 0;
    std::size_t lastStep = 0;
    float lastGap = -1.0f, movedAway = 0.0f;
    SceneObject* hero = nullptr;
    Play(world, pilot, 120, [&] {
        const AutopilotRoute* route = pilot.route();
        if (!route) return false;
        if (!hero) hero = world.FindObject("Main_Player");
        const std::size_t index = pilot.stepIndex();
        if (index != lastStep && route->steps[lastStep].action == RouteAction::WaitForPlatform)
            waits.push_back({lastStep, lastGap, movedAway});
        lastStep = index;
        const RouteStep& step = route->steps[index];
        if (step.action == RouteAction::WaitForPlatform) {
            const SceneObject* platform = route->FindInLevel(step.target);
            const Vec3 point = route->level().transform().TransformPoint(step.offset);
            Vec3 d = platform->transform().position() - point;
            d.y = 0;
            const float gap = Magnitude(d);
            movedAway = lastGap >= 0.0f ? gap - lastGap : 0.0f;
            lastGap = gap;
        } else {
            lastGap = -1.0f;
        }
        for (const char* ferry : {"Ferry_A", "Ferry_B"})
            if (hero && hero->transform().IsChildOf(*route->FindInLevel(std::string("Layout/") + ferry)->transform().Find("Rider")))
                ++ridingFrames;
        return pilot.atCompletionPanel();
    });
    ASSERT_TRUE(pilot.atCompletionPanel()) << LogText(world);
    ASSERT_EQ(waits.size(), 4u) << LogText(world);
    for (const Ended& w : waits) {
        SCOPED_TRACE("step " + std::to_string(w.step + 1));
        EXPECT_LE(w.gap, 0.05f);
        EXPECT_LE(w.movedAway, 1e-4f);
    }
    EXPECT_FALSE(world.log().ContainsSubstring("ran out of time")) << LogText(world);
    // Two crossings of 4 s each at least, on the deck.
    EXPECT_GT(ridingFrames, 2 * 4 * 60);
}

// A child's whole journey: the game starts at the splash (which makes the save file), the level
// screen's Play starts level 0, and Next on each completion panel goes on to the next level up to
// the last. Each level pays its reward once, the unlock climbs to 7, every battery is stored, and the
// save file (which the levels leave alone) still reads back as written.
TEST(Playthrough, LevelsZeroToSixOneAfterAnotherThroughNext) {
    TestWorldOptions options;
    options.seed = 11;
    TestWorld world("", options);
    ASSERT_TRUE(
        world.engine().GetSystem<SceneLoader>().LoadFileNow(HW_SOURCE_DIR "/content/scenes/Splash.json"));
    world.Step(2);
    const std::string savePath = world.dataDir() + std::string(SaveLoadData::kFileName);
    ASSERT_TRUE(std::filesystem::exists(savePath));
    auto read = [&] {
        std::ifstream in(savePath, std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    };
    const std::optional<GameData> saved = SaveFileCodec::Decode(read());
    ASSERT_TRUE(saved);
    ASSERT_TRUE(LoadGameplay(world, 0));

    Autopilot pilot(world.engine());
    const auto start = std::chrono::steady_clock::now();
    int coinsBefore = world.prefs().GetInt("coins");
    int seen = 0;
    int frames = 0;
    while (seen < 7 && frames < 60 * 7 * 150) {
        frames += Play(world, pilot, 150, [&] { return pilot.atCompletionPanel(); });
        if (!pilot.atCompletionPanel()) break;
        const std::string name = kLevelNames[seen];
        SCOPED_TRACE(name);
        ASSERT_TRUE(world.log().Contains(name + " Activity Completed")) << LogText(world);
        const int coins = world.prefs().GetInt("coins");
        EXPECT_EQ(coins - coinsBefore, UIManager::kMissionReward +
                                           CoinsPicked(world.Object("Activities/" + name)) +
                                           UIManager::kBatteryReward);
        EXPECT_EQ(world.prefs().GetInt("Battery_" + name), 1);
        EXPECT_EQ(world.prefs().GetInt("Unlocked_Level"), seen + 1);
        coinsBefore = coins;
        ++seen;
        // On to the panel's Next (the autopilot taps it) and the next level's start.
        frames += Play(world, pilot, 10, [&] { return !pilot.atCompletionPanel(); });
    }
    std::printf("[ playthrough ] levels 0 to 6: %.1f s of play, %.1f s of wall time\n", frames / 60.0,
                SecondsSince(start));
    EXPECT_EQ(seen, 7) << LogText(world);
    // Next after the last level draws a level at random; the chain reached it through Next each time.
    EXPECT_EQ(world.log().Count("Autopilot: Next"), 7);
    EXPECT_EQ(world.prefs().GetInt("Unlocked_Level"), 7);
    const std::optional<GameData> after = SaveFileCodec::Decode(read());
    ASSERT_TRUE(after);
    EXPECT_EQ(*after, *saved);
}

}  // namespace
}  // namespace hw::test
