// libFuzzer target for content/project.json: the input is the project file of a content root of its
// own. Settings either load or are refused with problem lines that each name the file first; a
// refused or accepted file leaves every setting the engine relies on in its valid range (a physics
// step within (0, 0.1], a default quality level that exists); nothing is written.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/scene/ProjectSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string root = hw::fuzz::ScratchDir() + "/content";
    static const std::string file = root + "/project.json";
    hw::fuzz::WriteFile(file, data, size);
    const auto before = hw::fuzz::Snapshot(hw::fuzz::ScratchDir());

    hw::ProjectSettings settings;
    if (settings.Load(root)) {
        hw::fuzz::Check(settings.errors().empty(), "accepted settings report no problem");
        hw::fuzz::Check(settings.fixedTimestep > 0.0f && settings.fixedTimestep <= 0.1f,
                        "the physics step is within (0, 0.1]");
        hw::fuzz::Check(settings.qualityLevels.empty() ||
                            (settings.defaultQualityLevel >= 0 &&
                             settings.defaultQualityLevel < static_cast<int>(settings.qualityLevels.size())),
                        "the default quality level exists");
        for (const hw::BuildScene& scene : settings.scenes) {
            hw::fuzz::Check(settings.IndexOf(scene.name) >= 0, "every scene is found by its name");
        }
    } else {
        std::string problem;
        for (const std::string& line : settings.errors()) problem += (problem.empty() ? "" : "\n") + line;
        hw::fuzz::CheckProblemLines(problem, file);
    }
    hw::fuzz::CheckUnchanged(before, hw::fuzz::ScratchDir(), "loading the project writes nothing");
    return 0;
}
