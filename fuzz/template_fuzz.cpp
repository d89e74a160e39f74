// libFuzzer target for template files: the input is a template that a fixed scene instantiates twice
// (once plainly, once with its root's keys replaced and a child appended), so both the file's outline and the
// building of its objects are exercised. A refused load names the scene or the template file first on
// every problem line, and nothing is written beside the files.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "GameRegistration.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/Template.h"

namespace {

constexpr const char* kScene = R"({"format": 1, "name": "TemplateFuzz", "objects": [
  {"template": "./templates/fuzz.json", "id": "a"},
  {"template": "./templates/fuzz.json", "id": "b", "name": "Second", "position": [1, 2, 3],
   "children": [{"name": "Extra"}]}]})";

struct World {
    std::string scene = hw::fuzz::ScratchDir() + "/scenes/TemplateFuzz.json";
    std::string file = hw::fuzz::ScratchDir() + "/scenes/templates/fuzz.json";
    std::string contentDir = hw::fuzz::ScratchDir() + "/scenes";
    // The game's own components may make the save file here on a first run; that is not the loader.
    std::string dataDir = hw::fuzz::ScratchDir() + "/data";
    std::unique_ptr<hw::Engine> engine;

    World() {
        hw::Log::SetStderrEnabled(false);
        hw::RegisterAllTypes();
        hw::fuzz::ClearDir(dataDir);
        hw::fuzz::WriteFile(scene, kScene);
        hw::EngineOptions options;
        options.contentRoot = HW_CONTENT_DIR;
        options.dataDir = dataDir;
        engine = std::make_unique<hw::Engine>(options);
    }
};

bool StartsWith(std::string_view line, std::string_view prefix) { return line.substr(0, prefix.size()) == prefix; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Never destroyed: the engine must not outlive the object table, which exit destroys first.
    static World& world = *new World;
    hw::fuzz::WriteFile(world.file, data, size);
    const auto before = hw::fuzz::Snapshot(world.contentDir);

    std::string problem;
    if (!hw::Template::LoadFile(world.file, problem)) hw::fuzz::CheckOneProblemLine(problem, world.file);

    hw::SceneLoader& loader = world.engine->GetSystem<hw::SceneLoader>();
    if (!loader.LoadFileNow(world.scene)) {
        hw::fuzz::Check(!loader.lastErrors().empty(), "a refused scene reports a problem");
        for (const std::string& line : loader.lastErrors()) {
            hw::fuzz::Check(StartsWith(line, world.scene) || StartsWith(line, world.file) ||
                                StartsWith(line, HW_CONTENT_DIR "/"),
                            "every problem line names the scene, the template or a file they name first");
            hw::fuzz::Check(line.find('\n') == std::string::npos, "a problem stays on one line");
            hw::fuzz::Check(line.size() <= world.scene.size() + world.file.size() + hw::fuzz::kLongestProblemLine,
                            "a problem line quotes only a short piece");
        }
    }
    hw::fuzz::CheckUnchanged(before, world.contentDir, "a template load writes nothing");
    return 0;
}
