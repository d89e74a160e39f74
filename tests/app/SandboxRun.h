#pragma once
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/RunHollowick.h"

namespace hw::test {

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
    const Json& Hero(const std::string& type) const { return Fields("Main_Player", type); }
};

/// `extra` holds further runner arguments (such as --pref).
inline SandboxRun RunSandbox(const std::string& script, int frames, const std::string& extra = "") {
    const std::filesystem::path dir = ScratchDir("sandbox-" + script);
    const std::string dumpPath = (dir / "out.json").string();
    std::string args = "--headless --scene Sandbox --frames " + std::to_string(frames) + " --data-dir '" +
                       dir.string() + "' --dump-state '" + dumpPath + "'";
    if (!extra.empty()) args += " " + extra;
    if (!script.empty()) args += " --input '" HW_TEST_FIXTURES "/sandbox/" + script + ".jsonl'";

    SandboxRun run;
    const RunResult result = RunHollowick(args);
    run.status = result.status;
    run.output = result.output;
    std::ifstream in(dumpPath);
    run.dump = Json::parse(in, nullptr, false);
    std::filesystem::remove_all(dir);
    return run;
}

}  // namespace hw::test
