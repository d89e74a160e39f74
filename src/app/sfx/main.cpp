// hollowick-sfx: renders sound-effect presets to WAV files and lists the game's presets.
//   hollowick-sfx render PRESET.json -o OUT.wav [--trim MIN] [--seed N]
//   hollowick-sfx list [DIR]
// Exit status: 0 done, 1 the output could not be written, 2 bad arguments or a bad preset.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "sfx/AudioClipExporter.h"
#include "sfx/SfxPreset.h"
#include "sfx/SimpleFXSynth.h"

namespace fs = std::filesystem;
using namespace hw;

namespace {

constexpr int kOk = 0;
constexpr int kWriteFailed = 1;
constexpr int kBadInput = 2;
// Used when --seed is absent, so the generator starts from the same state on each such run.
constexpr std::uint32_t kDefaultSeed = 1;

const char kUsage[] =
    "usage: hollowick-sfx render PRESET.json -o OUT.wav [--trim MIN] [--seed N]\n"
    "       hollowick-sfx list [DIR]   (DIR defaults to content/sfx)\n";

// Returns kBadInput so that a caller can report and leave in one statement.
int BadArguments(const std::string& problem) {
    std::cerr << "hollowick-sfx: " << problem << "\n" << kUsage;
    return kBadInput;
}

// strtof stops at the first character it cannot use, so *end tells "0.5" from "0.5dB". An empty
// text needs its own test, because there end already points at the terminator. errno catches
// overflow such as 1e99, and isfinite catches the words "inf" and "nan", which strtof accepts.
std::optional<float> ParseNonNegative(const std::string& text) {
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof(text.c_str(), &end);
    if (text.empty() || *end != '\0' || errno != 0 || !std::isfinite(value) || value < 0.0f)
        return std::nullopt;
    return value;
}

// The minus sign is refused by hand because strtoull accepts it and wraps: "-18446744073709551615"
// would come out as 1 and pass the range test. 4294967295 is the largest value taken; 4294967296
// fits unsigned long long but not the seed.
std::optional<std::uint32_t> ParseSeed(const std::string& text) {
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    if (text.empty() || text[0] == '-' || *end != '\0' || errno != 0 || value > 0xFFFFFFFFull)
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

// Writes through a temporary file beside the target and renames it into place, so a failed write
// leaves neither a partial file nor a damaged earlier one.
int WriteWav(const std::string& requested, std::span<const float> data) {
    const fs::path target = AudioClipExporter::WavFileName(requested);
    // The temporary sits in the target's own folder so the rename stays within one file system,
    // and the process id keeps two runs apart. For a target out/hit.wav and process 812 it is
    // out/.hit.wav.tmp812.wav.
    const fs::path temporary = target.parent_path() / ("." + target.filename().string() + ".tmp" +
                                                       std::to_string(::getpid()) + ".wav");
    try {
        AudioClipExporter::Save(temporary.string(), data);
    } catch (const std::system_error& e) {
        // The error_code overload keeps a failed removal from throwing, so the write error is the
        // one reported.
        std::error_code ignored;
        fs::remove(temporary, ignored);
        std::cerr << "hollowick-sfx: cannot write " << target.string() << ": " << e.code().message() << "\n";
        return kWriteFailed;
    }
    std::error_code renamed;
    // On POSIX this replaces an existing target in one step; until then the earlier file is
    // untouched.
    fs::rename(temporary, target, renamed);
    if (renamed) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        std::cerr << "hollowick-sfx: cannot write " << target.string() << ": " << renamed.message() << "\n";
        return kWriteFailed;
    }
    // The channels share one array, so a frame takes kChannels entries: with two channels, 88200
    // entries would be 44100 frames.
    const double frames = static_cast<double>(data.size() / SimpleFXSynth::kChannels);
    std::printf("%s: %.0f frames, %.3f s\n", target.string().c_str(), frames,
                frames / SimpleFXSynth::kSampleRate);
    return kOk;
}

int Render(const std::vector<std::string>& args) {
    std::string preset;
    std::string output;
    std::optional<float> trim;
    std::uint32_t seed = kDefaultSeed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The ++i below takes the following argument as the value whatever it looks like, so a
        // value may start with a dash. Afterwards arg still refers to the option, while args[i] is
        // the value.
        const bool hasValue = i + 1 < args.size();
        if (arg == "-o" || arg == "--output") {
            if (!hasValue) return BadArguments(arg + " needs a file name");
            output = args[++i];
        } else if (arg == "--trim") {
            if (!hasValue) return BadArguments("--trim needs a threshold");
            trim = ParseNonNegative(args[++i]);
            if (!trim) return BadArguments("--trim: \"" + args[i] + "\" is not a number of 0 or more");
        } else if (arg == "--seed") {
            if (!hasValue) return BadArguments("--seed needs a number");
            const auto parsed = ParseSeed(args[++i]);
            if (!parsed)
                return BadArguments("--seed: \"" + args[i] + "\" is not a whole number from 0 to 4294967295");
            seed = *parsed;
        } else if (!arg.empty() && arg[0] == '-') {
            return BadArguments("unknown option " + arg);
        } else if (preset.empty()) {
            preset = arg;
        } else {
            return BadArguments("more than one preset given (" + preset + ", " + arg + ")");
        }
    }
    if (preset.empty()) return BadArguments("render needs a preset file");
    if (output.empty()) return BadArguments("render needs an output file (-o OUT.wav)");

    std::string error;
    SimpleFXSynth synth;
    if (!SfxPreset::Load(preset, synth, error)) {
        std::cerr << error << "\n";
        return kBadInput;
    }
    // Seeding has to come before RenderAudio, so that whatever the render draws from the shared
    // generator follows from the seed.
    Random::Shared().Seed(seed);
    const std::vector<float> rendered = synth.RenderAudio();
    // The optional is tested, not its number: --trim 0 still goes through TrimSilence.
    if (!trim) return WriteWav(output, rendered);
    const auto trimmed =
        AudioClipExporter::TrimSilence(rendered, *trim, SimpleFXSynth::kChannels, SimpleFXSynth::kSampleRate);
    return WriteWav(output, trimmed->data());
}

std::optional<fs::path> DefaultPresetFolder() {
    const fs::path relative = fs::path("content") / "sfx";
    if (fs::is_directory(relative)) return relative;
    // Beside a build tree: walk up from the executable to the checkout that holds content/.
    std::error_code ec;
    // If the link cannot be read, ec is set and the loop below does not start. For
    // /w/build/bin/hollowick-sfx the folders tried are /w/build/bin, /w/build, /w and /.
    fs::path dir = fs::read_symlink("/proc/self/exe", ec).parent_path();
    for (; !ec && !dir.empty(); dir = dir.parent_path()) {
        if (fs::is_directory(dir / relative)) return dir / relative;
        // The parent of the root is the root itself, so without this the walk would not end.
        if (dir == dir.root_path()) break;
    }
    return std::nullopt;
}

int List(const std::vector<std::string>& args) {
    if (args.size() > 1) return BadArguments("list takes at most one folder");
    std::optional<fs::path> folder = args.empty() ? DefaultPresetFolder() : std::optional<fs::path>(args[0]);
    if (!folder) return BadArguments("no content/sfx folder found here or above the executable; name one");
    std::error_code ec;
    std::vector<fs::path> files;
    // When the folder cannot be opened the iterator equals the end, so the loop is skipped and ec
    // tells why.
    for (const auto& entry : fs::directory_iterator(*folder, ec)) {
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    }
    if (ec) {
        std::cerr << "hollowick-sfx: cannot list " << folder->string() << ": " << ec.message() << "\n";
        return kBadInput;
    }
    // Directory order is unspecified; sorting makes the listing repeatable.
    std::sort(files.begin(), files.end());
    // A preset that fails to load is reported and skipped while the rest are still listed; the
    // status remembers the failure.
    int status = kOk;
    for (const fs::path& file : files) {
        std::string error;
        SimpleFXSynth synth;
        if (!SfxPreset::Load(file.string(), synth, error)) {
            std::cerr << error << "\n";
            status = kBadInput;
            continue;
        }
        std::printf("%-20s %7.3f s  %zu layer%s\n", file.stem().string().c_str(), synth.duration,
                    synth.layers.size(), synth.layers.size() == 1 ? "" : "s");
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    Log::SetStderrEnabled(false);  // the tool reports in its own words; Save's log line names the temporary
    // Skips the program name and the command. With argc 1 the start is capped at argv + 1, which
    // is also the end, so the list is empty instead of running backwards.
    const std::vector<std::string> args(argv + std::min(argc, 2), argv + argc);
    const std::string command = argc > 1 ? argv[1] : "";
    try {
        if (command == "render") return Render(args);
        if (command == "list") return List(args);
        if (command == "-h" || command == "--help" || command == "help") {
            std::cout << kUsage;
            return kOk;
        }
    } catch (const std::exception& e) {
        // Exceptions not handled closer to their source end here, those of the throwing filesystem
        // calls included.
        std::cerr << "hollowick-sfx: " << e.what() << "\n";
        return kWriteFailed;
    }
    return BadArguments(command.empty() ? "no command given" : "unknown command " + command);
}
