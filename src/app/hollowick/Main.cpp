/*
 * Runs the game from the command line: main parses the arguments into an Options value, and Run
 * builds the engine from it, loads a scene, hands control to the desktop runner and, if asked,
 * writes a state dump. Problems with arguments, paths, settings or the starting scene end the
 * program with status 2. An exception from the run or a failed dump gives 1, and a nonzero status
 * from the runner is passed on unchanged. The order inside Run matters, because preferences and
 * scripted input have to be in place before the scene loads.
 */
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GameRegistration.h"
#include "app/hollowick/DemoWalker.h"
#include "app/hollowick/DesktopRunner.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/engine/Log.h"
#include "platform/input/InputScript.h"
#include "platform/prefs/DataDirectory.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/ProjectSettings.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/StateDump.h"

#ifndef HW_CONTENT_DIR
// Fallback for builds that do not define the folder. It is relative, so it resolves against the
// working directory; --content replaces it at run time.
#define HW_CONTENT_DIR "content"
#endif

namespace hw {
namespace {

// Printed to stdout for --help and to stderr after a bad argument. An option added to
// ParseArguments needs its entry here as well.
constexpr const char* kUsage =
    "usage: hollowick [--headless] [--scene NAME | --scene-file PATH] [--data-dir DIR] [--pref "
    "KEY=VALUE]...\n"
    "                 [--input FILE] [--frames N | --seconds S] [--seed N] [--dump-state FILE] [--log FILE]\n"
    "                 [--content DIR] [--screenshot FILE] [--screenshot-every SECONDS --screenshot-dir DIR]\n"
    "                 [--autoplay | --autoplay-stay] [--stats] [--size WIDTHxHEIGHT] [--fps N]\n";

// Everything the command line can set. An empty string means the option was not given, which is
// why the parser refuses empty values for names and paths.
struct Options {
    bool headless = false;
    std::string scene;
    std::string sceneFile;
    std::string dataDir;
    // Kept in command-line order, and applied in that order by Run.
    std::vector<std::pair<std::string, std::string>> prefs;
    std::string inputFile;
    // Optional, so that an explicit 0 differs from no limit given. The same goes for seconds, and
    // the parser refuses both together.
    std::optional<long long> frames;
    std::optional<double> seconds;
    std::uint64_t seed = 1;
    std::string dumpState;
    std::string logFile;
    std::string contentDir = HW_CONTENT_DIR;
    DesktopOptions desktop;
};

// Returns the status so that callers can report and leave in a single return statement.
int BadArguments(const std::string& problem) {
    std::fprintf(stderr, "hollowick: %s\n%s", problem.c_str(), kUsage);
    return 2;
}

/// Status 2 with one line when the folder that would hold `file` does not exist.
std::optional<int> NeedFolder(const char* what, const std::string& file) {
    // An empty path means the option was not used, so there is nothing to check.
    if (file.empty()) return std::nullopt;
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
    // A bare file name has no parent path and goes to the working directory, so "state.json"
    // passes while "out/state.json" needs the folder "out".
    if (folder.empty() || std::filesystem::is_directory(folder)) return std::nullopt;
    std::fprintf(stderr, "hollowick: cannot write %s: no folder %s\n", what, folder.string().c_str());
    return 2;
}

// Accepts text only if the whole of it is a decimal number that fits a long long. "12x" stops
// before the end and fails, and so does "0x10", since base 10 reads just the 0.
bool ParseInteger(const std::string& text, long long& out) {
    // Without this check an empty text would pass: strtoll reads nothing and leaves `end` at the
    // terminator.
    if (text.empty()) return false;
    char* end = nullptr;
    // strtoll reports overflow through errno but never clears it, so an old error would otherwise
    // look like a failure of this call.
    errno = 0;
    out = std::strtoll(text.c_str(), &end, 10);
    return *end == '\0' && errno == 0;
}

bool ParseNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(text.c_str(), &end);
    // strtod also accepts "inf" and "nan"; isfinite turns them away, so callers can rely on
    // ordinary range checks.
    return *end == '\0' && errno == 0 && std::isfinite(out);
}

/// Parses the command line into `o`; returns an exit status when the run must stop here.
std::optional<int> ParseArguments(int argc, char** argv, Options& o) {
    // Remembers that --fps appeared, since headlessFps alone cannot tell a default from the same
    // value typed by the user.
    bool fpsGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument as the option's value and moves `i` past it. The text is taken
        // as it stands even when it starts with a dash, which is what lets "--seed -5" work.
        // Returns false at the end of the line.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--scene") {
            if (!value(o.scene) || o.scene.empty()) return BadArguments("--scene needs a scene name");
        } else if (arg == "--scene-file") {
            if (!value(o.sceneFile) || o.sceneFile.empty()) return BadArguments("--scene-file needs a path");
        } else if (arg == "--data-dir") {
            if (!value(o.dataDir) || o.dataDir.empty()) return BadArguments("--data-dir needs a directory");
        } else if (arg == "--content") {
            if (!value(o.contentDir) || o.contentDir.empty())
                return BadArguments("--content needs a directory");
        } else if (arg == "--pref") {
            if (!value(v)) return BadArguments("--pref needs KEY=VALUE");
            // Splits at the first equals sign, so "a=b=c" gives key "a" and value "b=c". An empty
            // value is allowed, an empty key is not.
            const std::size_t eq = v.find('=');
            if (eq == std::string::npos || eq == 0)
                return BadArguments("--pref needs KEY=VALUE, got \"" + v + "\"");
            o.prefs.emplace_back(v.substr(0, eq), v.substr(eq + 1));
        } else if (arg == "--input") {
            if (!value(o.inputFile) || o.inputFile.empty()) return BadArguments("--input needs a file");
        } else if (arg == "--frames") {
            long long n;
            // The order of the tests matters: `n` is compared only after ParseInteger has
            // succeeded, as it holds no value before that.
            if (!value(v) || !ParseInteger(v, n) || n < 0)
                return BadArguments("--frames needs a whole number >= 0");
            o.frames = n;
        } else if (arg == "--seconds") {
            // Past this the headless frame count would not fit the frame counter.
            constexpr double kMaxSeconds = 1.5e17;
            double s;
            if (!value(v) || !ParseNumber(v, s) || s < 0 || s > kMaxSeconds)
                return BadArguments("--seconds needs a number from 0 to 1.5e17");
            o.seconds = s;
        } else if (arg == "--fps") {
            long long n;
            if (!value(v) || !ParseInteger(v, n) || n < DesktopOptions::kMinHeadlessFps ||
                n > DesktopOptions::kMaxHeadlessFps)
                return BadArguments("--fps needs a whole number of frames per second from " +
                                    std::to_string(DesktopOptions::kMinHeadlessFps) + " to " +
                                    std::to_string(DesktopOptions::kMaxHeadlessFps));
            o.desktop.headlessFps = static_cast<int>(n);
            fpsGiven = true;
        } else if (arg == "--seed") {
            long long n;
            if (!value(v) || !ParseInteger(v, n)) return BadArguments("--seed needs an integer");
            // Negative seeds are accepted and wrap to unsigned, so -1 becomes the largest 64-bit
            // value.
            o.seed = static_cast<std::uint64_t>(n);
        } else if (arg == "--dump-state") {
            if (!value(o.dumpState) || o.dumpState.empty()) return BadArguments("--dump-state needs a file");
        } else if (arg == "--log") {
            if (!value(o.logFile) || o.logFile.empty()) return BadArguments("--log needs a file");
        } else if (arg == "--screenshot") {
            if (!value(o.desktop.screenshot) || o.desktop.screenshot.empty())
                return BadArguments("--screenshot needs a file");
        } else if (arg == "--screenshot-every") {
            double s;
            if (!value(v) || !ParseNumber(v, s) || s <= 0)
                return BadArguments("--screenshot-every needs a number of seconds > 0");
            o.desktop.screenshotEvery = s;
        } else if (arg == "--screenshot-dir") {
            if (!value(o.desktop.screenshotDir) || o.desktop.screenshotDir.empty())
                return BadArguments("--screenshot-dir needs a directory");
        } else if (arg == "--autoplay" || arg == "--autoplay-stay") {
            o.desktop.autoplay = true;
            // When both forms are given, the later one decides whether autoplay stays.
            o.desktop.autoplayStays = arg == "--autoplay-stay";
        } else if (arg == "--stats") {
            o.desktop.stats = true;
        } else if (arg == "--size") {
            long long w = 0, h = 0;
            // A missing value and a missing "x" both end up as npos and share one message.
            // "1280x720" splits at index 4 into 1280 and 720; "1280x720x2" fails because "720x2"
            // is not a number.
            const std::size_t x = value(v) ? v.find('x') : std::string::npos;
            if (x == std::string::npos || !ParseInteger(v.substr(0, x), w) ||
                !ParseInteger(v.substr(x + 1), h) || w < 16 || h < 16 || w > 8192 || h > 8192)
                return BadArguments("--size needs WIDTHxHEIGHT in pixels, each from 16 to 8192");
            o.desktop.width = static_cast<int>(w);
            o.desktop.height = static_cast<int>(h);
        } else {
            return BadArguments("unknown argument \"" + arg + "\"");
        }
    }
    // Rules between options are checked after the loop, so the options may come in any order.
    if (!o.scene.empty() && !o.sceneFile.empty())
        return BadArguments("give --scene or --scene-file, not both");
    if (o.frames && o.seconds) return BadArguments("give --frames or --seconds, not both");
    if (fpsGiven && !o.headless)
        return BadArguments("--fps sets the frames of headless runs; give --headless too");
    // True when exactly one of the two was given. The parser accepts only intervals above 0, so a
    // positive value marks the option as present.
    if ((o.desktop.screenshotEvery > 0) != !o.desktop.screenshotDir.empty())
        return BadArguments("--screenshot-every and --screenshot-dir go together");
    // A missing folder is a problem of the path, not of the command line: one line, no usage text.
    if (auto status = NeedFolder("the screenshot", o.desktop.screenshot)) return status;
    if (auto status = NeedFolder("the log file", o.logFile)) return status;
    // Found out before the run, not after it.
    if (!o.dumpState.empty() && std::filesystem::is_directory(o.dumpState)) {
        std::fprintf(stderr, "hollowick: cannot write the state dump: %s is a folder\n", o.dumpState.c_str());
        return 2;
    }
    if (auto status = NeedFolder("the state dump", o.dumpState)) return status;
    // NeedFolder looks only at the parent, so a path that is itself an existing folder has to be
    // caught separately.
    if (!o.desktop.screenshot.empty() && std::filesystem::is_directory(o.desktop.screenshot)) {
        std::fprintf(stderr, "hollowick: cannot write the screenshot: %s is a folder\n", o.desktop.screenshot.c_str());
        return 2;
    }
    o.desktop.headless = o.headless;
    return std::nullopt;
}

// Picks the stored type from the text's form: "42" becomes an int, "0.5" a float and anything else
// a string. The decimal point is required for a float, so "1e3" stays a string, as does
// 3000000000, which is too large for an int.
void ApplyPreference(PreferenceStore& prefs, const std::string& key, const std::string& text) {
    long long n;
    double d;
    if (ParseInteger(text, n) && n >= INT32_MIN && n <= INT32_MAX)
        prefs.SetInt(key, static_cast<int>(n));
    else if (text.find('.') != std::string::npos && ParseNumber(text, d))
        prefs.SetFloat(key, static_cast<float>(d));
    else
        prefs.SetString(key, text);
}

int Run(const Options& o) {
    // Comes first so that messages logged by the later steps reach the file too.
    if (!o.logFile.empty() && !Log::CopyToFile(o.logFile)) {
        std::fprintf(stderr, "hollowick: cannot write the log file %s\n", o.logFile.c_str());
        return 2;
    }

    // Loaded before the engine is built, so an unreadable script ends the run early; it is handed
    // to the input system further down.
    std::unique_ptr<InputScript> script;
    if (!o.inputFile.empty()) {
        std::string error;
        auto loaded = InputScript::Load(o.inputFile, &error);
        if (!loaded) {
            std::fprintf(stderr, "hollowick: %s\n", error.c_str());
            return 2;
        }
        script = std::make_unique<InputScript>(std::move(*loaded));
    }

    RegisterAllTypes();
    RegisterDemoTypes(TypeRegistry::Global());
    EngineOptions engineOptions;
    engineOptions.contentRoot = o.contentDir;
    engineOptions.dataDir = DataDirectory::Resolve(o.dataDir);
    // Resolve has said which folder and why, on one line.
    if (engineOptions.dataDir.empty()) return 2;
    engineOptions.seed = o.seed;
    engineOptions.headless = o.headless;
    // Lives until Run returns. The systems fetched below are references into it, and the runner is
    // declared later, so it is destroyed first.
    Engine engine(engineOptions);
    // Every settings error is logged before giving up, so they can all be corrected in one go.
    if (!engine.GetSystem<ProjectSettings>().errors().empty()) {
        for (const std::string& e : engine.GetSystem<ProjectSettings>().errors()) Log::Error(e);
        return 2;
    }
    // Applied before any scene loads, so code that reads a preference while the scene starts
    // already sees the command line's value.
    for (const auto& [key, value] : o.prefs) ApplyPreference(engine.GetSystem<PreferenceStore>(), key, value);
    if (script) engine.GetSystem<InputSystem>().SetScript(std::move(script));

    SceneLoader& scenes = engine.GetSystem<SceneLoader>();
    const ProjectSettings& project = engine.GetSystem<ProjectSettings>();
    bool loaded = false;
    if (!o.sceneFile.empty()) {
        loaded = scenes.LoadFileNow(o.sceneFile);
    } else if (!o.scene.empty()) {
        std::vector<std::string> ambiguous;
        // A negative index covers two cases: no match, which leaves `ambiguous` empty, or several
        // names that differ only in case, which are listed in the message.
        const int index = project.IndexOfIgnoringCase(o.scene, &ambiguous);
        if (index < 0) {
            std::string names;
            for (const std::string& n : ambiguous) names += (names.empty() ? "" : ", ") + n;
            if (!ambiguous.empty())
                Log::Error("Scene '" + o.scene + "' matches " + names + " of the build list (content/project.json)" +
                           " when case is ignored; give the exact name");
            else
                Log::Error("Scene '" + o.scene + "' is not in the build list (content/project.json)");
            return 2;
        }
        loaded = scenes.LoadBuildSceneNow(index);
    } else if (!project.scenes.empty()) {
        // With no scene named, the first entry of the build list starts.
        loaded = scenes.LoadBuildSceneNow(0);
    } else {
        Log::Error("No scene to start: the build list is empty and no --scene-file was given");
    }
    if (!loaded) return 2;

    // A copy, because the options are const here. Without --frames or --seconds the limits keep
    // the defaults of DesktopOptions.
    DesktopOptions desktop = o.desktop;
    if (o.frames) desktop.frames = *o.frames;
    if (o.seconds) desktop.seconds = *o.seconds;
    DesktopRunner runner(engine, desktop);
    const int status = runner.Run();
    // A run that failed leaves no state dump.
    if (status != 0) return status;

    // Taken after the runner has finished and while the engine still exists, so it shows the state
    // at the end of the run.
    if (!o.dumpState.empty()) {
        std::ofstream out(o.dumpState);
        out << DumpState(engine).dump(2) << '\n';
        if (!out) {
            Log::Error("Cannot write the state dump " + o.dumpState);
            return 1;
        }
    }
    return 0;
}

}  // namespace
}  // namespace hw

int main(int argc, char** argv) {
    hw::Options options;
    // A returned status means stop, and it can be 0, as after --help; the test is whether there is
    // a status, not what it is.
    if (auto status = hw::ParseArguments(argc, argv, options)) return *status;
    try {
        return hw::Run(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hollowick: %s\n", e.what());
        return 1;
    }
}
