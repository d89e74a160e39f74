// libFuzzer target for the preference store: the input is "<data dir>/prefs.json" when the store
// opens. A file the store cannot take is moved aside whole (its bytes kept under the new name, one
// error line naming the file) and the store starts empty; a file it takes stays untouched until the
// store changes, and what the store writes then reads back as the same values.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzSupport.h"
#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/prefs/PreferenceStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool muted = [] {
        hw::Log::SetStderrEnabled(false);
        return true;
    }();
    (void)muted;
    static const std::string dir = hw::fuzz::ScratchDir() + "/data";
    static const std::string file = dir + "/prefs.json";
    hw::fuzz::ClearDir(dir);
    hw::fuzz::WriteFile(file, data, size);
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    hw::LogCapture log;
    hw::PreferenceStore store;
    store.Open(dir);
    const auto after = hw::fuzz::Snapshot(dir);
    std::size_t errors = 0;
    for (const hw::LogEntry& entry : log.entries()) {
        if (entry.level != hw::LogLevel::Error) continue;
        ++errors;
        hw::fuzz::Check(entry.text.find(file) != std::string::npos, "the error line names the file");
        hw::fuzz::Check(entry.text.size() <= 2 * file.size() + 64 + hw::fuzz::kLongestProblemLine,
                        "the error line quotes only a short piece");
    }

    if (after.count("prefs.json") == 1) {
        hw::fuzz::Check(errors == 0, "a store that opens reports no error");
        hw::fuzz::Check(after.size() == 1 && after.at("prefs.json") == bytes, "opening writes nothing");
        // A change makes the store write its file; what it writes must read back as the same values.
        store.SetString("fuzz.marker", store.GetString("fuzz.marker") + "+");
        hw::fuzz::Check(store.Flush(), "the store writes its file");
        hw::PreferenceStore again;
        again.Open(dir);
        if (again.Dump().dump() != store.Dump().dump()) {
            std::fprintf(stderr, "wrote: %s\nread: %s\n", store.Dump().dump().c_str(), again.Dump().dump().c_str());
        }
        hw::fuzz::Check(again.path() == file && again.Dump().dump() == store.Dump().dump(), "a written store reads back the same");
    } else {
        hw::fuzz::Check(errors == 1, "a store that cannot be opened reports exactly one error");
        hw::fuzz::Check(after.size() == 1, "the damaged file is moved aside, not copied or removed");
        hw::fuzz::Check(after.begin()->first.rfind("prefs.json.corrupt-", 0) == 0, "the moved file says so");
        hw::fuzz::Check(after.begin()->second == bytes, "the moved file keeps every byte");
        hw::fuzz::Check(store.Dump().empty(), "the store starts empty");
    }
    return 0;
}
