// hollowick-tool: content tools for level designers, without an editor.
//   hollowick-tool reset FILE.json [--object PATH] [--content DIR]
//       runs the editor reset of every component in the scene or template file that has one (only
//       those of the object at PATH, when given) and writes the file back, keeping key order and ids.
//   hollowick-tool check FILE.json [--content DIR]
//       loads the file without running it and reports every problem, one line each.
// DIR is the content folder (with project.json); by default the nearest folder above FILE that has
// a project.json, else the game's own content.
// Exit status: 0 done (check: no problems), 1 the file could not be written, 2 bad arguments or
// problems in the file.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "GameRegistration.h"
#include "app/hollowick/DemoWalker.h"
#include "app/tool/SceneFile.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace fs = std::filesystem;
using namespace hw;

namespace {

constexpr int kOk = 0;
constexpr int kWriteFailed = 1;
constexpr int kBadInput = 2;

const char kUsage[] =
    "usage: hollowick-tool reset FILE.json [--object PATH] [--content DIR]\n"
    "       hollowick-tool check FILE.json [--content DIR]\n";

int BadArguments(const std::string& problem) {
    std::cerr << "hollowick-tool: " << problem << "\n" << kUsage;
    return kBadInput;
}

std::string ContentRootFor(const std::string& file) {
    std::error_code ec;
    for (fs::path dir = fs::absolute(file, ec).parent_path(); !dir.empty(); dir = dir.parent_path()) {
        if (fs::exists(dir / "project.json", ec)) return dir.string();
        if (dir == dir.root_path()) break;
    }
    return HW_CONTENT_DIR;
}

int Report(const std::vector<std::string>& lines, std::ostream& out) {
    for (const std::string& line : lines) out << line << "\n";
    return static_cast<int>(lines.size());
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        std::cout << kUsage;
        return args.empty() ? kBadInput : kOk;
    }
    const std::string& command = args[0];
    if (command != "reset" && command != "check") return BadArguments("unknown command \"" + command + "\"");
    std::string file, objectPath, content;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--object" || a == "--content") {
            if (i + 1 >= args.size()) return BadArguments(a + " needs a value");
            if (a == "--object" && command != "reset") return BadArguments("--object belongs to reset");
            (a == "--object" ? objectPath : content) = args[++i];
            if ((a == "--object" ? objectPath : content).empty()) return BadArguments(a + " needs a value");
        } else if (!a.empty() && a[0] == '-') {
            return BadArguments("unknown option \"" + a + "\"");
        } else if (file.empty()) {
            file = a;
        } else {
            return BadArguments("one file at a time (\"" + file + "\" and \"" + a + "\")");
        }
    }
    if (file.empty()) return BadArguments(command + " needs a file");
    if (content.empty()) content = ContentRootFor(file);
    if (!fs::is_regular_file(content + "/project.json"))
        return BadArguments("no project.json in the content folder \"" + content + "\"");

    Log::SetStderrEnabled(false);  // the file's problems are reported below, once each
    RegisterAllTypes();
    RegisterDemoTypes(TypeRegistry::Global());
    EngineOptions options;
    options.contentRoot = content;
    Engine engine(options);
    SceneFile scene(engine, file);
    const bool opened = scene.Open();
    if (command == "check") {
        if (Report(scene.problems(), std::cerr) > 0) return kBadInput;
        std::cout << file << ": no problems\n";
        return kOk;
    }
    if (!opened || !scene.problems().empty()) {
        Report(scene.problems(), std::cerr);
        std::cerr << file << ": not reset: the file has problems (run hollowick-tool check)\n";
        return kBadInput;
    }
    const int count = scene.Reset(objectPath);
    Report(scene.notes(), std::cout);
    if (count < 0 || !scene.problems().empty()) {
        Report(scene.problems(), std::cerr);
        std::cerr << file << ": not written\n";
        return kBadInput;
    }
    if (!scene.changed()) {
        std::cout << file << ": " << count << (count == 1 ? " component" : " components")
                  << " reset, nothing changed\n";
        return kOk;
    }
    if (!scene.Save()) {
        Report(scene.problems(), std::cerr);
        return kWriteFailed;
    }
    std::cout << file << ": " << count << (count == 1 ? " component" : " components") << " reset, written\n";
    return kOk;
}
