#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

/// A headless run of the Sandbox scene with a script from tests/fixtures/sandbox, and its dump.
struct SandboxRun {
    int status = -1;
    std::string output;  // standard error and output together
    Json dump;

    /// The dumped object at `path`, or null.
    const Json& Object(const std::string& path) const {
        static const Json none;
        for (const Json& o : dump["objects"])
            if (o["path"] == path) return o;
        return none;
    }
    /// The dumped fields of the first component of `type` on the object at `path`, or null.
    const Json& Fields(const std::string& path, const std::string& type) const {
        static const Json none;
        const Json& o = Object(path);
        if (o.is_null()) return none;
        for (const Json& c : o["components"])
            if (c["type"] == type) return c["fields"];
        return none;
    }
    float Position(const std::string& path, int axis) const {
        return Object(path)["position"][axis].get<float>();
    }
};

SandboxRun RunSandbox(const std::string& script, int frames) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("hollowick-sandbox-" + script + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string dumpPath = (dir / "out.json").string();
    std::string command = std::string("'") + HW_HOLLOWICK_EXE + "' --headless --scene Sandbox --frames " +
                          std::to_string(frames) + " --data-dir '" + dir.string() + "' --dump-state '" +
                          dumpPath + "'";
    if (!script.empty()) command += " --input '" HW_TEST_FIXTURES "/sandbox/" + script + ".jsonl'";
    command += " 2>&1";

    SandboxRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(dumpPath);
    run.dump = Json::parse(in, nullptr, false);
    std::filesystem::remove_all(dir);
    return run;
}

TEST(SandboxRun, TheSceneStartsCleanlyBehindItsOpeningFade) {
    const SandboxRun run = RunSandbox("", 150);
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_FALSE(run.dump.is_discarded()) << run.output;
    EXPECT_EQ(run.output.find(" failed"), std::string::npos) << run.output;

    EXPECT_EQ(run.Fields("ScreenFader", "FadeOverlay")["alpha"], 0.0) << "the opening fade has cleared";
    EXPECT_EQ(run.Fields("ScreenFader", "FadeOverlay")["blocksInput"], false);
    EXPECT_EQ(run.Fields("Main Camera", "CameraBrain")["activeCamera"], "FreeLookCamera");
    EXPECT_NEAR(run.Position("Crate", 1), 0.7f, 0.02f) << "the crate rests on the ground";
    EXPECT_EQ(run.Fields("TrainingTarget", "DamageReceiver")["currentHitPoints"], 1000);
    const Json& culling = run.Fields("Main Camera", "Camera")["layerCullDistances"];
    EXPECT_EQ(culling[11], 35.0) << "the camera manager's detail-layer distance";
}

TEST(SandboxRun, AMiddleButtonDragTurnsTheCameraAroundTheHero) {
    const SandboxRun run = RunSandbox("camera_drag", 200);
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_FALSE(run.dump.is_discarded()) << run.output;
    const float heading = run.Fields("FreeLookCamera", "FreeLookCamera")["xAxis"]["value"].get<float>();
    EXPECT_NEAR(heading, 90.0f, 1.0f) << "three frames of 30 degrees; moves after the release do not turn it";
    EXPECT_NEAR(run.Position("Main Camera", 0), run.Position("Main_Player", 0) - 4.5f, 0.3f)
        << "the camera stands behind the hero as seen along +x";
}

}  // namespace
