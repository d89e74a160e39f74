/*
 * Plays one scripted level through the headless runner for a set number of frames, then checks
 * what the run left behind. Play builds the command line and gathers exit status, output, log and
 * state dump into a LevelRun, which the tests query by object path and component type. The frame
 * count picks the moment under test: 200 frames stop while the gate shot is live, 600 let it
 * finish. Status is asserted first, because the dump and log mean little after a failed run.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/RunHollowick.h"

namespace {

using Json = nlohmann::json;

/// The talk-then-gate level played headless by the real runner with its scripted input: the hero
/// walks into Pip's zone, the conversation is read with the box's Next button, its end starts the
/// gate shot, whose start opens the gate through a command and whose end hands the hero back.
struct LevelRun {
    int status = -1;
    std::string output;
    std::string log;
    Json dump;

    // The fallback is static so that the returned reference stays valid after the call; a match
    // refers into dump and lives only as long as this LevelRun.
    const Json& Object(const std::string& path) const {
        static const Json none;
        for (const Json& o : dump["objects"])
            if (o["path"] == path) return o;
        return none;
    }
    // The first component of the type wins, so a second one of the same type on the object is not
    // reachable here.
    const Json& Fields(const std::string& path, const std::string& type) const {
        static const Json none;
        for (const Json& c : Object(path)["components"])
            if (c["type"] == type) return c["fields"];
        return none;
    }
};

// The frame count is part of the scratch directory's name, so the 200 and 600 frame runs do not
// share output files.
LevelRun Play(int frames) {
    const std::filesystem::path dir = hw::test::ScratchDir("talk-then-gate-" + std::to_string(frames));
    const std::string fixture = HW_TEST_FIXTURES "/levelflow/talk_then_gate";
    const std::string args = "--headless --scene-file '" + fixture + ".json' --input '" + fixture +
                             ".jsonl' --frames " + std::to_string(frames) +
                             " --pref Jump_Tutorial=1 --data-dir '" + dir.string() + "' --dump-state '" +
                             (dir / "out.json").string() + "' --log '" + (dir / "log.txt").string() + "'";
    LevelRun run;
    const hw::test::RunResult result = hw::test::RunHollowick(args);
    run.status = result.status;
    run.output = result.output;
    std::ifstream dump(dir / "out.json");
    // With exceptions turned off, a missing or broken dump becomes a discarded value, and the
    // caller's status check can still report the runner's output.
    run.dump = Json::parse(dump, nullptr, false);
    std::ifstream log(dir / "log.txt");
    run.log.assign(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>());
    std::filesystem::remove_all(dir);
    return run;
}

TEST(TalkThenGateRun, TheConversationHandsOverToTheGateShotWhichHoldsTheHero) {
    const LevelRun run = Play(200);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.log.find("Talk with Pip finished"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("There is No"), std::string::npos);
    EXPECT_FALSE(run.Fields("DialogueCanvas", "DialogueManager")["isDialoging"].get<bool>());
    EXPECT_TRUE(run.Fields("GateShot", "CameraFocus")["live"].get<bool>());
    EXPECT_EQ(run.Fields("Main Camera", "CameraBrain")["activeCamera"], "GateCamera");
    EXPECT_FALSE(run.Fields("Main_Player", "PlayerInput")["CanControl"].get<bool>()) << "the shot holds the hero";
    EXPECT_FALSE(run.Object("TalkZone")["activeSelf"].get<bool>()) << "the zone switched itself off: it talks once";
}

TEST(TalkThenGateRun, TheGateOpensAndTheHeroWalksOnAfterTheShot) {
    const LevelRun run = Play(600);
    ASSERT_EQ(run.status, 0) << run.output;
    const char* order[] = {"Hero reached Pip", "Talk with Pip finished", "Gate opened", "Gate shot finished"};
    // Each search starts at the previous hit, so a line that was logged only before its
    // predecessor counts as missing.
    std::size_t at = 0;
    for (const char* line : order) {
        const std::size_t found = run.log.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << " missing or out of order in:\n" << run.log;
        at = found;
    }
    // Searching again from one past the first hit shows the line was logged once. The loop above
    // has already asserted that the first hit exists; without it, npos + 1 would wrap to 0.
    EXPECT_EQ(run.log.find("Hero reached Pip", run.log.find("Hero reached Pip") + 1), std::string::npos);
    EXPECT_FALSE(run.Object("Gate/Bars")["activeSelf"].get<bool>());
    EXPECT_TRUE(run.Fields("Main_Player", "PlayerInput")["CanControl"].get<bool>());
    EXPECT_EQ(run.Fields("Character", "HumanoidBehavior")["ActionPerforming"], "Idle")
        << "Pip is back in its default action";
    EXPECT_GT(run.Object("Main_Player")["position"][2].get<float>(), 6.5f) << "the hero walked on toward Pip";
}

}  // namespace
