#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "levelflow/cutscene/TimelineController.h"
#include "levelflow/cutscene/TimelineEvents.h"
#include "levelflow/cutscene/TimelineManager.h"
#include "platform/sequencer/SequencePlayer.h"
#include "platform/sequencer/TrackKind.h"

namespace hw {
namespace {

/// Every sequence that can hold a cutscene for ever (a pause, a loop nothing switches off), on every
/// player that may play it, must show a skippable cutscene object: otherwise nothing could end it.
/// Returns one line per sequence and player that breaks the rule.
std::vector<std::string> HeldUnskippable(Engine& engine) {
    std::vector<SequencePlayer*> players;
    engine.FindObjectsOfType(players, true);
    std::vector<TimelineManager*> managers;
    engine.FindObjectsOfType(managers, true);
    std::vector<TimelineController*> controllers;
    engine.FindObjectsOfType(controllers, true);
    std::vector<std::string> problems;
    for (SequencePlayer* player : players) {
        std::set<const SequenceAsset*> playable;
        if (player->sequence) playable.insert(player->sequence.get());
        for (TimelineManager* m : managers)
            if (m->sequencePlayer == player)
                for (const auto& s : m->Custscens) playable.insert(s.get());
        for (TimelineController* c : controllers)  // a controller plays its own on any player
            if (c->OverideThisTimeline) playable.insert(c->OverideThisTimeline.get());
        for (const SequenceAsset* s : playable) {
            if (!s || !s->canHoldForever()) continue;
            bool skippable = false;
            for (const SequenceTrack& t : s->tracks) {
                if (t.kind->name != "Activation") continue;
                for (const SequenceBinding& b : player->bindings)
                    if (b.name == t.binding && b.target)
                        if (const auto* events = b.target->GetComponent<TimelineEvents>())
                            skippable = skippable || events->SkipAble;
            }
            if (!skippable) problems.push_back(s->name + " on " + player->sceneObject().path());
        }
    }
    return problems;
}

TEST(CutsceneContent, EverySequenceLoadsAndNoneCanHoldAnUnskippableCutscene) {
    TestWorld world;
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(HW_SOURCE_DIR "/content/sequences")) {
        std::vector<std::string> errors;
        EXPECT_NE(SequenceAsset::LoadFile(entry.path().string(), entry.path().filename().string(), errors),
                  nullptr)
            << (errors.empty() ? "" : errors.front());
        ++count;
    }
    EXPECT_GE(count, 7);  // one opening per level at least
    ASSERT_TRUE(world.Load(HW_SOURCE_DIR "/content/scenes/Gameplay.json"));
    EXPECT_EQ(HeldUnskippable(world.engine()), std::vector<std::string>{});
}

TEST(CutsceneContent, TheCheckFindsACutsceneAPauseWouldHoldWithNoWayToSkipIt) {
    TestWorld world;
    const std::string scene = std::string(R"({"format": 1, "name": "Held", "objects": [
        {"id": "cut", "name": "Cut", "active": false, "components": [{"type": "TimelineEvents", "SkipAble": false}]},
        {"name": "Director", "components": [{"type": "SequencePlayer", "sequence": ")") +
                              HW_TEST_FIXTURES "/cutscene/held_unskippable.json" +
                              R"(", "bindings": [{"name": "cut", "target": {"object": "cut"}}]}]}]})";
    ASSERT_TRUE(world.Load(scene));
    EXPECT_EQ(HeldUnskippable(world.engine()), std::vector<std::string>{"held_unskippable on Director"});
    world.Find<TimelineEvents>("Cut").SkipAble = true;
    EXPECT_TRUE(HeldUnskippable(world.engine()).empty());
}

}  // namespace
}  // namespace hw
