#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/RunHollowick.h"

namespace {

using hw::test::RunHollowick;
using hw::test::ScratchDir;
using Json = nlohmann::json;

/// The wall fixture played by the real runner for `frames` frames, and its state dump.
Json PlayWall(int frames, std::string& output) {
    const std::filesystem::path dir = ScratchDir("chomper-wall-" + std::to_string(frames));
    const std::string dump = (dir / "out.json").string();
    const auto run = RunHollowick("--headless --scene-file '" HW_TEST_FIXTURES "/creatures/chomper_wall.json' --input '" HW_TEST_FIXTURES
                                  "/creatures/chomper_wall.jsonl' --frames " +
                                  std::to_string(frames) + " --data-dir '" + dir.string() + "' --dump-state '" + dump + "'");
    output = run.output;
    EXPECT_EQ(run.status, 0) << run.output;
    std::ifstream in(dump);
    Json result = Json::parse(in, nullptr, false);
    std::filesystem::remove_all(dir);
    return result;
}

const Json* Find(const Json& dump, const std::string& path) {
    for (const Json& o : dump["objects"])
        if (o["path"] == path) return &o;
    return nullptr;
}

const Json& Fields(const Json& object, const std::string& type) {
    static const Json none;
    for (const Json& c : object["components"])
        if (c["type"] == type) return c["fields"];
    return none;
}

// The hero stands behind the end of a knee-high wall, swinging its staff; the chomper sees it over the
// wall, runs round the wall's end, bites, and is beaten: its death puff plays, a ragdoll takes its
// place and both are gone a moment later.
TEST(ChomperRun, AChomperRunsRoundAWallBitesTheHeroAndTheStaffKillsIt) {
    std::string out;
    const Json chasing = PlayWall(130, out);
    const Json* chomper = Find(chasing, "Chomper");
    ASSERT_NE(chomper, nullptr) << out;
    EXPECT_EQ(Fields(*chomper, "ChomperBehavior")["hasTarget"], true);
    EXPECT_GT((*chomper)["position"][0].get<float>(), 2.0f) << "round the wall's end at x 2";
    EXPECT_LT((*chomper)["position"][2].get<float>(), 6.0f) << "on its way";

    const Json dying = PlayWall(380, out);
    const Json* dead = Find(dying, "Chomper");
    ASSERT_NE(dead, nullptr) << out;
    EXPECT_LE(Fields(*dead, "DamageReceiver")["currentHitPoints"].get<int>(), 0);
    EXPECT_EQ(Fields(*dead, "StateMachine")["layers"][0]["state"], "ChomperDeath");
    const Json* puff = Find(dying, "Chomper/DeathPuff");
    ASSERT_NE(puff, nullptr);
    EXPECT_EQ((*puff)["activeSelf"], true) << "the death effect plays";
    EXPECT_LT(Fields(*Find(dying, "Main_Player"), "DamageReceiver")["currentHitPoints"].get<int>(), 5) << "bitten";
    EXPECT_NE(Find(dying, "Death"), nullptr) << "the death cry left the body to finish";

    const Json swapped = PlayWall(420, out);
    EXPECT_EQ(Find(swapped, "Chomper"), nullptr);
    EXPECT_NE(Find(swapped, "ChomperRagdoll"), nullptr);

    const Json gone = PlayWall(600, out);
    EXPECT_EQ(Find(gone, "Chomper"), nullptr);
    EXPECT_EQ(Find(gone, "ChomperRagdoll"), nullptr) << "removed once its puff has faded";
    EXPECT_EQ(Find(gone, "Death"), nullptr) << "the cry's object goes after its clip";
}

}  // namespace
