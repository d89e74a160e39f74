// libFuzzer target for scene files: the input is written as a scene file and loaded through the
// scene loader of an engine with every game type registered and the real content folder (so the
// templates, meshes and presets a scene names resolve). A load either builds the scene or refuses it
// with problem lines that each name the scene file (or a template it names) first; nothing is written beside the file either way
// (the data folder belongs to the game: its save manager makes a save file on a first run).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "GameRegistration.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/scene/SceneLoader.h"

namespace {

struct World {
    std::string file = hw::fuzz::ScratchDir() + "/scenes/Fuzz.json";
    std::string contentDir = hw::fuzz::ScratchDir() + "/scenes";
    // The game's own components may make the save file here on a first run; that is not the loader.
    std::string dataDir = hw::fuzz::ScratchDir() + "/data";
    std::unique_ptr<hw::Engine> engine;

    World() {
        hw::Log::SetStderrEnabled(false);
        hw::RegisterAllTypes();
        hw::fuzz::ClearDir(dataDir);
        hw::EngineOptions options;
        options.contentRoot = HW_CONTENT_DIR;
        options.dataDir = dataDir;
        engine = std::make_unique<hw::Engine>(options);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Never destroyed: the engine must not outlive the object table, which exit destroys first.
    static World& world = *new World;
    hw::fuzz::WriteFile(world.file, data, size);
    const auto before = hw::fuzz::Snapshot(world.contentDir);

    hw::SceneLoader& loader = world.engine->GetSystem<hw::SceneLoader>();
    if (!loader.LoadFileNow(world.file)) {
        // A problem inside a template the scene names is reported against that template's file.
        hw::fuzz::Check(!loader.lastErrors().empty(), "a refused scene reports a problem");
        for (const std::string& line : loader.lastErrors()) {
            const bool named = line.rfind(world.file + ": ", 0) == 0 || line.rfind(HW_CONTENT_DIR "/", 0) == 0;
            hw::fuzz::Check(named, "every problem line names the scene or a file it names first");
            hw::fuzz::Check(line.find('\n') == std::string::npos, "a problem stays on one line");
            hw::fuzz::Check(line.size() <= 2 * world.file.size() + hw::fuzz::kLongestProblemLine,
                            "a problem line quotes only a short piece");
        }
    }
    hw::fuzz::CheckUnchanged(before, world.contentDir, "a scene load writes nothing");
    return 0;
}
