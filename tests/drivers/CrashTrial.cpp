// The crash trial: a writer process replaces the save file and the preference store over and over,
// through the game's own writers, and is killed (SIGKILL) at random moments; after every kill each file
// must hold exactly the old or the new content, and from time to time the game itself is started on
// the folder and must read both without complaint.
//
//   hw_crash_trial write DIR FIRST [--in-place]   the writer: generations FIRST, FIRST+1, … until killed
//   hw_crash_trial trial DIR KILLS [--seed N] [--in-place] [--game HOLLOWICK --scene-file FILE --every N]
//
// --in-place makes the writer replace both files the way a careless writer would (truncate, write
// half, force it to disk, write the rest), which the trial must catch: it proves the checks can fail.
//
// Generation g is a save record with CurrentLevel = UnlockLevel = coins = g and a preference store
// holding "crash.generation" = g and "crash.text" (a string whose length varies with g, so file sizes
// change between writes). After a generation is on disk the writer appends "g\n" to DIR/progress
// with one write(2). A kill therefore leaves, for each file, the last logged generation or the one
// after it (before the first log line: the previous content, or the writer's first generation).
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameRegistration.h"
#include "core/GameData.h"
#include "core/SaveFileCodec.h"
#include "core/SaveLoadData.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/prefs/SafeFile.h"

namespace hw {
namespace {

constexpr const char* kGenerationKey = "crash.generation";
constexpr const char* kTextKey = "crash.text";

GameData RecordOf(int generation) {
    GameData data;
    data.CurrentLevel = generation;
    data.UnlockLevel = generation;
    data.m_PlayerData.PlayerCoins = generation;
    return data;
}

std::string TextOf(int generation) { return std::string(static_cast<std::size_t>(generation % 193), 'a' + generation % 26); }

/// The careless write --in-place stands for: the file is cut to nothing before the new bytes arrive.
bool WriteInPlace(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    const std::size_t half = bytes.size() / 2;
    const bool ok = ::write(fd, bytes.data(), half) == static_cast<ssize_t>(half) && ::fsync(fd) == 0 &&
                    ::write(fd, bytes.data() + half, bytes.size() - half) == static_cast<ssize_t>(bytes.size() - half);
    ::close(fd);
    return ok;
}

/// The store's file format (docs/preferences.md) holding generation `generation`.
std::string PrefsText(int generation) {
    const nlohmann::json values = {{kGenerationKey, {{"int", generation}}}, {kTextKey, {{"string", TextOf(generation)}}}};
    return nlohmann::json{{"format", 1}, {"values", values}}.dump(2);
}

int Write(const std::string& dir, int first, bool inPlace) {
    Log::SetStderrEnabled(false);
    RegisterAllTypes();
    EngineOptions options;
    options.dataDir = dir;
    Engine engine(options);
    PreferenceStore& prefs = PreferenceStore::Current();
    const int progress = ::open((dir + "/progress").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (progress < 0) return 1;
    // Tell the trial that the writer is up, so a kill lands among the writes, not in the start-up.
    if (::write(STDOUT_FILENO, "ready\n", 6) != 6) return 1;
    for (int generation = first;; ++generation) {
        prefs.SetInt(kGenerationKey, generation);
        prefs.SetString(kTextKey, TextOf(generation));
        if (inPlace) {
            const std::vector<std::uint8_t> save = SaveFileCodec::Encode(RecordOf(generation));
            if (!WriteInPlace(SaveLoadData::SavePath(), std::string(save.begin(), save.end())) ||
                !WriteInPlace(prefs.path(), PrefsText(generation)))
                return 1;
        } else {
            if (!SaveLoadData::SaveData(RecordOf(generation))) return 1;
            if (!prefs.Flush()) return 1;
        }
        const std::string line = std::to_string(generation) + "\n";
        if (::write(progress, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 1;
    }
}

std::optional<int> LastLogged(const std::string& dir) {
    std::ifstream in(dir + "/progress");
    std::optional<int> last;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty()) last = std::stoi(line);
    }
    return last;
}

/// The generations a file may hold after a kill of the writer started at `first`, which had logged
/// `logged`, when the file held `previous` before it started.
bool Allowed(std::optional<int> found, std::optional<int> previous, int first, std::optional<int> logged) {
    if (logged && *logged >= first) return found && (*found == *logged || *found == *logged + 1);
    return found == previous || found == std::optional<int>(first);
}

/// The generation in the save file, or nothing when there is no file; "damaged" when it is not
/// exactly the bytes the game writes for some generation.
std::optional<int> SaveGeneration(const std::string& dir, bool& damaged) {
    const std::string path = dir + std::string(SaveLoadData::kFileName);
    if (!std::filesystem::exists(path)) return std::nullopt;
    const auto bytes = SafeFile::ReadAll(path);
    std::string error;
    const auto record = bytes ? SaveFileCodec::Decode(*bytes, &error) : std::nullopt;
    if (!record || SaveFileCodec::Encode(RecordOf(record->CurrentLevel)) != *bytes) {
        damaged = true;
        return std::nullopt;
    }
    return record->CurrentLevel;
}

/// The generation in the preference store, read by the store itself from a copy of the file (so a
/// damaged file is moved aside there, not here); "damaged" when the store refuses it or its values
/// do not belong together.
std::optional<int> PrefsGeneration(const std::string& dir, const std::string& scratch, bool& damaged) {
    const std::string path = dir + "/prefs.json";
    if (!std::filesystem::exists(path)) return std::nullopt;
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directories(scratch);
    std::filesystem::copy_file(path, scratch + "/prefs.json");
    LogCapture log;
    PreferenceStore store;
    store.Open(scratch);
    const int generation = store.GetInt(kGenerationKey, -1);
    if (!log.entries().empty() || generation < 0 || store.GetString(kTextKey) != TextOf(generation)) {
        damaged = true;
        return std::nullopt;
    }
    return generation;
}

struct GameCheck {
    std::string exe;
    std::string sceneFile;
    int every = 0;
};

/// Starts the game on `dir`; true when it ran, read the save file as it is and left the folder clean.
bool GameStarts(const GameCheck& game, const std::string& dir, int saveGeneration, std::string& why) {
    const std::string log = dir + "/../game.log";
    const std::string dump = dir + "/../game-state.json";
    const std::string command = game.exe + " --headless --scene-file " + game.sceneFile + " --frames 2 --data-dir " +
                                dir + " --log " + log + " --dump-state " + dump + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    if (status != 0) {
        why = "the game exited with status " + std::to_string(status);
        return false;
    }
    std::ifstream logIn(log);
    std::stringstream logText;
    logText << logIn.rdbuf();
    if (logText.str().find("Load From file") == std::string::npos) {
        why = "the game did not load the save file:\n" + logText.str();
        return false;
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".corrupt-") != std::string::npos || name.find(".tmp-") != std::string::npos) {
            why = "the game left " + name + " in the data folder";
            return false;
        }
    }
    bool damaged = false;
    if (SaveGeneration(dir, damaged) != saveGeneration || damaged) {
        why = "the save file changed while the game read it";
        return false;
    }
    return true;
}

int Trial(const std::string& dir, int kills, unsigned seed, bool inPlace, const GameCheck& game, const char* self) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "/data");
    const std::string data = dir + "/data";
    const std::string scratch = dir + "/scratch";
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicros(0, 40000);

    std::optional<int> previousSave, previousPrefs;
    int first = 0, damagedFiles = 0, midWrite = 0, gameStarts = 0;
    for (int kill = 1; kill <= kills; ++kill) {
        std::filesystem::remove(data + "/progress");
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0) return 1;
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(pipeEnds[1], STDOUT_FILENO);
            ::close(pipeEnds[0]);
            ::execl(self, self, "write", data.c_str(), std::to_string(first).c_str(), inPlace ? "--in-place" : nullptr,
                    nullptr);
            ::_exit(127);
        }
        ::close(pipeEnds[1]);
        char ready[6];
        const bool started = ::read(pipeEnds[0], ready, sizeof ready) == 6;
        ::close(pipeEnds[0]);
        if (started) std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!started || !WIFSIGNALED(status)) {
            std::fprintf(stderr, "crash trial: the writer did not run (status %d)\n", status);
            return 1;
        }

        for (const auto& entry : std::filesystem::directory_iterator(data)) {
            if (entry.path().filename().string().find(".tmp-") != std::string::npos) {
                ++midWrite;
                break;
            }
        }
        const std::optional<int> logged = LastLogged(data);
        bool saveDamaged = false, prefsDamaged = false;
        const std::optional<int> save = SaveGeneration(data, saveDamaged);
        const std::optional<int> prefs = PrefsGeneration(data, scratch, prefsDamaged);
        const bool saveOk = !saveDamaged && Allowed(save, previousSave, first, logged);
        const bool prefsOk = !prefsDamaged && Allowed(prefs, previousPrefs, first, logged);
        if (!saveOk || !prefsOk) {
            damagedFiles += !saveOk + !prefsOk;
            std::fprintf(stderr, "crash trial: kill %d: %s%s%s (last generation written: %d)\n", kill,
                         saveOk ? "" : "the save file is damaged", !saveOk && !prefsOk ? ", " : "",
                         prefsOk ? "" : "the preference store is damaged", logged ? *logged : -1);
            break;
        }
        if (game.every > 0 && save && (kill % game.every == 0 || kill == kills)) {
            std::string why;
            if (!GameStarts(game, data, *save, why)) {
                std::fprintf(stderr, "crash trial: kill %d: %s\n", kill, why.c_str());
                ++damagedFiles;
                break;
            }
            ++gameStarts;
        }
        previousSave = save;
        previousPrefs = prefs;
        first = (logged ? *logged : first) + 2;
    }
    std::printf("crash trial: %d kills, %d caught mid-write, %d damaged files, %d game starts, last generation %d\n",
                kills, midWrite, damagedFiles, gameStarts, first - 1);
    return damagedFiles == 0 ? 0 : 1;
}

}  // namespace
}  // namespace hw

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if ((args.size() == 3 || args.size() == 4) && args[0] == "write")
        return hw::Write(args[1], std::stoi(args[2]), args.size() == 4 && args[3] == "--in-place");
    if (args.size() >= 3 && args[0] == "trial") {
        unsigned seed = 1;
        bool inPlace = false;
        hw::GameCheck game;
        for (std::size_t i = 3; i < args.size(); i += 2) {
            if (args[i] == "--in-place") {
                inPlace = true;
                --i;
                continue;
            }
            if (i + 1 >= args.size()) break;
            if (args[i] == "--seed") seed = static_cast<unsigned>(std::stoul(args[i + 1]));
            else if (args[i] == "--game") game.exe = args[i + 1];
            else if (args[i] == "--scene-file") game.sceneFile = args[i + 1];
            else if (args[i] == "--every") game.every = std::stoi(args[i + 1]);
        }
        if (game.exe.empty() || game.sceneFile.empty()) game.every = 0;
        return hw::Trial(args[1], std::stoi(args[2]), seed, inPlace, game, argv[0]);
    }
    std::fprintf(stderr,
                 "usage: hw_crash_trial write DIR FIRST [--in-place]\n"
                 "       hw_crash_trial trial DIR KILLS [--seed N] [--in-place] [--game EXE --scene-file FILE --every N]\n");
    return 2;
}
