/*
 * Tests the typed key-value store behind the preferences: defaults, exact round trips through
 * prefs.json, dirty tracking, damaged files, failed saves and a writer killed in the middle of its
 * work. The usual path is Open on a directory, Set calls that mark the store dirty, then Flush or
 * FlushIfDirty to write the file; a second store opened on the same directory shows what really
 * reached the disk. Failures are injected with SafeFileFault or made with real files. Captured log
 * lines are checked too, as they are how a failure is reported.
 */
#include "platform/prefs/PreferenceStore.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "platform/engine/Log.h"
#include "platform/prefs/ScratchDirectory.h"

namespace hw {
namespace {

using Names = std::vector<std::string>;

// Counts errors only, so lines of other levels do not matter to the caller. Each comparison adds 0
// or 1.
std::size_t ErrorCount(const LogCapture& capture) {
    std::size_t count = 0;
    for (const LogEntry& entry : capture.entries()) count += entry.level == LogLevel::Error;
    return count;
}

// Reading with a default must not store that default: afterwards the key is still absent, nothing
// is dirty and FlushIfDirty creates no file.
TEST(PreferenceStore, FreshInstallReadsDefaultsAndWritesNothing) {
    ScratchDirectory dir;
    LogCapture capture;
    PreferenceStore store;
    store.Open(dir.path());
    EXPECT_EQ(store.GetInt("coins"), 0);
    EXPECT_EQ(store.GetFloat("Sound"), 0.0f);
    EXPECT_EQ(store.GetString("name"), "");
    EXPECT_EQ(store.GetInt("coins", 7), 7);
    EXPECT_EQ(store.GetString("name", "fallback"), "fallback");
    EXPECT_FALSE(store.HasKey("coins"));
    EXPECT_FALSE(store.dirty());
    store.FlushIfDirty();
    EXPECT_TRUE(dir.Names().empty());
    EXPECT_TRUE(capture.entries().empty());
}

TEST(PreferenceStore, ValuesSurviveARestartBitForBitAndKeepTheirTypes) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<std::pair<std::string, int>> ints = {
        {"coins", 500},
        {"zero", 0},
        {"negative", -30},
        {"min", std::numeric_limits<int>::min()},
        {"max", std::numeric_limits<int>::max()},
        {"Default Skin", 1},
        {"", 4},
        {"Grüße ✓", 9},
    };
    // These are values that a careless text conversion loses: the sign of zero, the smallest
    // denormal, the largest finite float, and infinities and NaN, for which JSON has no number.
    const std::vector<std::pair<std::string, float>> floats = {
        {"Sound", 1.0f},
        {"tenth", 0.1f},
        {"negative zero", -0.0f},
        {"whole", 3.0f},
        {"smallest", std::numeric_limits<float>::denorm_min()},
        {"largest", std::numeric_limits<float>::max()},
        {"pi", 3.14159274f},
        {"inf", inf},
        {"-inf", -inf},
        {"nan", nan},
    };
    // The last entry passes its length explicitly, since building it from the literal alone would
    // stop at the embedded zero.
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"empty", ""},
        {"escapes", "quote \" backslash \\ newline \n tab \t"},
        {"unicode", "Grüße ✓"},
        {"embedded zero", std::string("a\0b", 3)},
    };

    ScratchDirectory dir;
    {
        // The first store ends with this block, so the second one can get the values only from the
        // file.
        PreferenceStore first;
        first.Open(dir.path());
        for (const auto& [key, value] : ints) first.SetInt(key, value);
        for (const auto& [key, value] : floats) first.SetFloat(key, value);
        for (const auto& [key, value] : strings) first.SetString(key, value);
        EXPECT_TRUE(first.dirty());
        ASSERT_TRUE(first.Flush());
        EXPECT_FALSE(first.dirty());
    }
    LogCapture capture;
    PreferenceStore second;
    second.Open(dir.path());
    EXPECT_TRUE(capture.entries().empty());
    for (const auto& [key, value] : ints) {
        // The fallback 12345 is not among the saved ints, so a lost key cannot pass for a match.
        EXPECT_EQ(second.GetInt(key, 12345), value) << key;
        // Asking for the wrong type gives the fallback back, which proves that the type was saved
        // along with the value.
        EXPECT_EQ(second.GetFloat(key, 0.5f), 0.5f) << key << " came back as a float";
    }
    for (const auto& [key, value] : floats) {
        const float read = second.GetFloat(key, 0.5f);
        // NaN is unequal to itself, so it is only checked for being NaN; its exact bits are not
        // compared.
        if (std::isnan(value)) {
            EXPECT_TRUE(std::isnan(read)) << key;
        } else {
            // Comparing bits tells -0 from 0, which == would treat as equal.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(read), std::bit_cast<std::uint32_t>(value)) << key;
        }
        EXPECT_EQ(second.GetInt(key, 12345), 12345) << key << " came back as an int";
    }
    for (const auto& [key, value] : strings) EXPECT_EQ(second.GetString(key, "?"), value) << key;

    // The documented layout, for anyone who reads or edits the file by hand.
    const auto document = nlohmann::json::parse(dir.Read("prefs.json"));
    EXPECT_EQ(document["format"], 1);
    EXPECT_EQ(document["values"]["coins"], nlohmann::json({{"int", 500}}));
    EXPECT_EQ(document["values"]["whole"], nlohmann::json({{"float", 3.0}}));
    // The JSON library treats 3 and 3.0 as equal, so the comparison above would also accept an
    // integer. This check makes sure the number was written as a float.
    EXPECT_TRUE(document["values"]["whole"]["float"].is_number_float());
    // JSON cannot express infinity as a number, so it is stored as text inside the float entry.
    EXPECT_EQ(document["values"]["inf"], nlohmann::json({{"float", "inf"}}));
    EXPECT_EQ(document["values"]["unicode"], nlohmann::json({{"string", "Grüße ✓"}}));
}

TEST(PreferenceStore, AKeyHoldsOneTypeAndOtherTypesReadAsTheDefault) {
    // Never opened, the store still works in memory, so this test needs no directory.
    PreferenceStore store;
    store.SetInt("Camera", 1);
    EXPECT_EQ(store.GetFloat("Camera"), 0.0f);
    EXPECT_EQ(store.GetString("Camera", "d"), "d");
    // HasKey looks at the key alone, whatever type it holds.
    EXPECT_TRUE(store.HasKey("Camera"));

    store.SetFloat("Camera", 1.0f);  // setting as another type replaces the value
    EXPECT_EQ(store.GetFloat("Camera"), 1.0f);
    EXPECT_EQ(store.GetInt("Camera", -1), -1);
}

// Setting a key to the value and type it already has, or deleting an absent key, leaves the store
// clean and so avoids needless writes.
TEST(PreferenceStore, OnlyRealChangesMakeItDirty) {
    ScratchDirectory dir;
    PreferenceStore store;
    store.Open(dir.path());
    store.SetInt("Default Skin", 1);
    store.SetFloat("Sound", 0.0f);
    store.SetString("name", "x");
    ASSERT_TRUE(store.Flush());

    store.SetInt("Default Skin", 1);  // set on every start of character selection
    store.SetFloat("Sound", 0.0f);
    store.SetString("name", "x");
    store.DeleteKey("absent");
    EXPECT_FALSE(store.dirty());

    store.SetFloat("Sound", -0.0f);
    EXPECT_TRUE(store.dirty()) << "-0 is a different float";
    ASSERT_TRUE(store.Flush());
    // Dirty means that something has changed since the last flush, not that the values differ from
    // the file. Both calls change the current value, and the second does not clear the flag
    // although the saved value is back.
    store.SetFloat("Sound", 0.0f);
    store.SetFloat("Sound", -0.0f);
    EXPECT_TRUE(store.dirty()) << "a change undone within a frame may still be written";
    ASSERT_TRUE(store.Flush());

    store.DeleteKey("name");
    EXPECT_TRUE(store.dirty());
    ASSERT_TRUE(store.Flush());
    PreferenceStore reopened;
    reopened.Open(dir.path());
    EXPECT_FALSE(reopened.HasKey("name"));
    EXPECT_EQ(reopened.GetInt("Default Skin"), 1);

    reopened.DeleteAll();
    EXPECT_TRUE(reopened.dirty());
    ASSERT_TRUE(reopened.Flush());
    // The store is already empty, so there is nothing to remove and no change to save.
    reopened.DeleteAll();
    EXPECT_FALSE(reopened.dirty());
    // Opening again shows that DeleteAll reached the file and did not just clear the values in
    // memory.
    PreferenceStore emptied;
    emptied.Open(dir.path());
    EXPECT_FALSE(emptied.HasKey("Default Skin"));
}

TEST(PreferenceStore, DamagedFileIsLoggedMovedAsideAndTheStoreStartsEmpty) {
    const std::string valid =
        R"({"format": 1, "values": {"coins": {"int": 500}, "name": {"string": "Hollowick"}}})";
    // The result holds 20,001 zeros, about 40 KB of text, which the error line must not quote in
    // full.
    std::string hugeList = "0";
    for (int i = 0; i < 20000; ++i) hugeList += ",0";
    const std::string deepList = std::string(100000, '[') + std::string(100000, ']');
    struct Case {
        const char* name;
        std::string bytes;
        std::string problem;  // how the error line describes it
    };
    // `problem` needs to be only the beginning of the description. Columns count from 1, so text
    // cut after 40 bytes fails at column 41. For the deep list, the first bracket is at column 35
    // inside two objects, so level 257 opens at 35 + 254 = 289. A quoted value is cut after 80
    // characters: the 8 of {"int":" and then 72 letters.
    const Case cases[] = {
        {"bad JSON", R"({"format": 1, "values": {"coins": {"int" 500}}})",
         "line 1, column 44: syntax error while parsing object separator"},
        {"truncated file", valid.substr(0, 40), "line 1, column 41: syntax error"},
        {"empty file", "", "line 1, column 1: syntax error"},
        {"cut inside a long text",
         R"({"format": 1, "values": {"name": {"string": ")" + std::string(100000, 'a'),
         "line 1, column 100046: syntax error"},
        {"wrong top-level type", R"([{"format": 1, "values": {}}])", "the top level is not an object"},
        {"no format", R"({"coins": 500})", "\"format\" is missing or not an integer"},
        {"newer format", R"({"format": 2, "values": {}})", "unsupported format 2"},
        {"values not an object", R"({"format": 1, "values": [500]})",
         "\"values\" is missing or not an object"},
        {"int holding a string", R"({"format": 1, "values": {"coins": {"int": "500"}}})",
         R"(value "coins" is not an integer within the int range, found {"int":"500"})"},
        {"int holding a fraction", R"({"format": 1, "values": {"coins": {"int": 1.5}}})",
         R"(value "coins" is not an integer within the int range, found {"int":1.5})"},
        {"int beyond its range", R"({"format": 1, "values": {"coins": {"int": 2147483648}}})",
         R"(value "coins" is not an integer within the int range, found {"int":2147483648})"},
        {"float beyond its range", R"({"format": 1, "values": {"Sound": {"float": 1e300}}})",
         R"(value "Sound" is not a number within the float range, found {"float":1e+300})"},
        {"float holding other text", R"({"format": 1, "values": {"Sound": {"float": "loud"}}})",
         R"(value "Sound" is not a number within the float range, found {"float":"loud"})"},
        {"string holding a number", R"({"format": 1, "values": {"name": {"string": 3}}})",
         R"(value "name" is not a string, found {"string":3})"},
        {"string holding a huge list", R"({"format": 1, "values": {"name": {"string": [)" + hugeList + "]}}}",
         R"(value "name" is not a string, found {"string":[0,0)"},
        {"untyped value", R"({"format": 1, "values": {"coins": 500}})",
         R"(value "coins" is not {"int": integer}, {"float": number} or {"string": text}, found 500)"},
        {"two types at once", R"({"format": 1, "values": {"coins": {"int": 5, "float": 5.0}}})",
         R"(value "coins" is not {"int": integer}, {"float": number} or {"string": text})"},
        // Each of these made every later start fail until the file was deleted by hand.
        {"number beyond the double range", R"({"format": 1, "values": {"Sound": {"float": 1e400}}})",
         "line 1, column 45: number overflow parsing '1e400'"},
        {"nested 100,000 deep", R"({"format": 1, "values": {"coins": )" + deepList + "}}",
         "line 1, column 289: nesting deeper than 256 levels"},
        {"a 20 KB text quoted",
         R"({"format": 1, "values": {"coins": {"int": ")" + std::string(20000, 'a') + "\"}}}",
         "value \"coins\" is not an integer within the int range, found {\"int\":\"" + std::string(72, 'a') +
             "…"},
        {"unknown type", R"({"format": 1, "values": {"coins": {"bool": true}}})",
         R"(value "coins" has an unknown type (expected "int", "float" or "string"), found {"bool":true})"},
    };
    for (const Case& c : cases) {
        ScratchDirectory dir;
        dir.Write("prefs.json", c.bytes);
        LogCapture capture;
        PreferenceStore store;
        store.Open(dir.path());

        EXPECT_FALSE(store.HasKey("coins")) << c.name;
        // Starting empty after damage is not a change, so no new file is written until a value is
        // set.
        EXPECT_FALSE(store.dirty()) << c.name;
        const Names names = dir.Names();
        // A single name means the damaged file was renamed rather than copied; prefs.json itself
        // is gone.
        ASSERT_EQ(names.size(), 1u) << c.name;
        const std::string moved = dir.Join(names[0]);
        EXPECT_EQ(names[0].rfind("prefs.json.corrupt-", 0), 0u) << c.name << ": " << names[0];
        // The bytes must be unchanged, so that someone can still recover values by hand.
        EXPECT_EQ(dir.Read(names[0]), c.bytes) << c.name;

        ASSERT_EQ(capture.entries().size(), 1u) << c.name;
        const LogEntry& line = capture.entries()[0];
        EXPECT_EQ(line.level, LogLevel::Error) << c.name;
        const std::string head = "Preferences file " + dir.Join("prefs.json") + " is damaged: " + c.problem;
        const std::string tail = "; moved it to " + moved + " and starting with empty preferences";
        // Start and end of the line are compared separately, because parser detail or a quoted
        // value may stand between them.
        EXPECT_EQ(line.text.substr(0, head.size()), head) << c.name;
        EXPECT_GE(line.text.size(), tail.size()) << c.name;
        // EXPECT_GE does not stop the test, so the smaller size is used here. With a line shorter
        // than `tail`, the unsigned subtraction would wrap and substr would throw.
        EXPECT_EQ(line.text.substr(line.text.size() - std::min(tail.size(), line.text.size())), tail)
            << c.name;
        EXPECT_LT(line.text.size(), head.size() + tail.size() + 300) << c.name << ": one readable line";

        // The next save starts a new file and leaves the damaged copy alone.
        store.SetInt("coins", 1);
        ASSERT_TRUE(store.Flush()) << c.name;
        EXPECT_EQ(dir.Read(names[0]), c.bytes) << c.name;
        // Two names are the damaged copy and the new prefs.json.
        EXPECT_EQ(dir.Names().size(), 2u) << c.name;
    }
}

TEST(PreferenceStore, UnreadableFileIsMovedAsideToo) {
    ScratchDirectory dir;
    // A directory in the file's place makes reading fail even for root, whom permission bits would
    // not stop.
    std::filesystem::create_directory(dir.Join("prefs.json"));
    dir.Write("prefs.json/inside", "kept");
    LogCapture capture;
    PreferenceStore store;
    store.Open(dir.path());
    ASSERT_EQ(capture.entries().size(), 1u);
    EXPECT_EQ(
        capture.entries()[0].text.rfind("Preferences file " + dir.Join("prefs.json") +
                                            " cannot be read: cannot read: Is a directory; moved it to ",
                                        0),
        0u)
        << capture.entries()[0].text;
    const Names names = dir.Names();
    ASSERT_EQ(names.size(), 1u);
    // The entry is renamed as a whole, so what was inside it survives.
    EXPECT_EQ(dir.Read(names[0] + "/inside"), "kept");
}

TEST(PreferenceStore, FailedSaveKeepsValuesStaysDirtyAndRetries) {
    // Saving passes through these four steps, and a failure at any of them must look the same from
    // outside: old file intact, new values kept in memory.
    for (SafeFileStep step :
         {SafeFileStep::Open, SafeFileStep::Write, SafeFileStep::Sync, SafeFileStep::Rename}) {
        ScratchDirectory dir;
        PreferenceStore store;
        store.Open(dir.path());
        store.SetInt("coins", 10);
        ASSERT_TRUE(store.Flush());
        const std::string saved = dir.Read("prefs.json");

        LogCapture capture;
        store.SetInt("coins", 510);
        {
            // The fault lasts as long as this object, so saving works again after the block.
            SafeFileFault fault(step);
            EXPECT_FALSE(store.Flush());
            for (int frame = 0; frame < 5; ++frame) store.FlushIfDirty();
            EXPECT_TRUE(store.dirty());
            EXPECT_EQ(store.GetInt("coins"), 510);
            EXPECT_EQ(dir.Read("prefs.json"), saved);
            // With prefs.json as the only name, the failed save has also cleaned up its temporary
            // file.
            EXPECT_EQ(dir.Names(), Names{"prefs.json"});
        }
        ASSERT_EQ(capture.entries().size(), 1u) << "one line, not one per frame";
        EXPECT_EQ(capture.entries()[0].level, LogLevel::Error);
        EXPECT_EQ(
            capture.entries()[0].text.rfind("Cannot save preferences: " + dir.Join("prefs.json") + ": ", 0),
            0u)
            << capture.entries()[0].text;

        // No value is set again here. The store stayed dirty, so this call alone picks up the
        // pending change, and the success is logged because a failure came before it.
        store.FlushIfDirty();
        EXPECT_FALSE(store.dirty());
        EXPECT_TRUE(capture.Contains("Preferences saved to " + dir.Join("prefs.json") + " again"));
        PreferenceStore reopened;
        reopened.Open(dir.path());
        EXPECT_EQ(reopened.GetInt("coins"), 510);
    }
}

TEST(PreferenceStore, MissingDataDirectoryFailsToSaveCleanly) {
    ScratchDirectory dir;
    const std::string missing = dir.Join("gone");
    LogCapture capture;
    PreferenceStore store;
    // Opening a directory that does not exist is silent, like a fresh install; the problem shows
    // only when a save needs to put its temporary file there.
    store.Open(missing);
    EXPECT_TRUE(capture.entries().empty());
    store.SetInt("coins", 3);
    EXPECT_FALSE(store.Flush());
    EXPECT_TRUE(capture.Contains("Cannot save preferences: " + missing +
                                 "/prefs.json: cannot create a temporary file beside it: No such file or "
                                 "directory; will retry"));
    EXPECT_EQ(store.GetInt("coins"), 3);
    // The store does not create the missing directory itself.
    EXPECT_TRUE(dir.Names().empty());
}

TEST(PreferenceStore, WithoutADataDirectoryItLivesInMemory) {
    LogCapture capture;
    PreferenceStore store;
    store.Open("");
    EXPECT_TRUE(capture.Contains("Preferences are kept in memory only: there is no data directory"));
    store.SetInt("coins", 3);
    // Flush reports success and clears the dirty flag although no file exists, so a caller that
    // flushes regularly sees no repeated failure.
    EXPECT_TRUE(store.Flush());
    EXPECT_FALSE(store.dirty());
    EXPECT_EQ(store.GetInt("coins"), 3);
    EXPECT_EQ(store.path(), "");
}

TEST(PreferenceStore, DumpGivesPlainTypedValues) {
    PreferenceStore store;
    store.SetInt("coins", 500);
    store.SetFloat("Sound", 1.0f);
    store.SetString("name", "x");
    const nlohmann::json dump = store.Dump();
    // Unlike the file, the dump has no {"int": ...} wrapper around a value. Equality ignores
    // integer versus float, so the two checks below test the number types.
    EXPECT_EQ(dump, nlohmann::json::parse(R"({"coins": 500, "Sound": 1.0, "name": "x"})"));
    EXPECT_TRUE(dump["coins"].is_number_integer());
    EXPECT_TRUE(dump["Sound"].is_number_float());
}

/// One complete version of the store: every value derives from `version`, and the payload's length
/// changes with it, so a mix of two versions or a cut-off file cannot pass for one.
void WriteVersion(PreferenceStore& store, int version) {
    store.SetInt("version", version);
    store.SetFloat("half", static_cast<float>(version) * 0.5f);
    // The remainder is taken before the multiplication, so lengths run from 20,000 to 32,688
    // bytes. Version 30 gives 20,000 + 30 x 13 = 20,390 letters 'e'. Versions must not be
    // negative, or the letter would leave a to z.
    store.SetString("payload",
                    std::string(20000 + version % 977 * 13, static_cast<char>('a' + version % 26)));
    for (int i = 0; i < 40; ++i) store.SetInt("item " + std::to_string(i), version + i);
}

// Rebuilds every value from the version number with the same formulas as WriteVersion, so the two
// have to be changed together. The caller reads `version` from the store first.
void ExpectVersion(const PreferenceStore& store, int version) {
    EXPECT_EQ(store.GetFloat("half"), static_cast<float>(version) * 0.5f);
    EXPECT_EQ(store.GetString("payload"),
              std::string(20000 + version % 977 * 13, static_cast<char>('a' + version % 26)));
    for (int i = 0; i < 40; ++i) EXPECT_EQ(store.GetInt("item " + std::to_string(i)), version + i);
}

TEST(PreferenceStoreCrash, AWriterKilledAtAnyMomentLeavesOneCompleteVersion) {
    ScratchDirectory dir;
    {
        // Version 0 is saved before the first writer starts, so there is a complete file from the
        // beginning.
        PreferenceStore store;
        store.Open(dir.path());
        WriteVersion(store, 0);
        ASSERT_TRUE(store.Flush());
    }
    // The fixed seed gives the same series of delays on every run, though where the kill lands
    // still depends on timing.
    std::mt19937 random(20240611);
    int lastVersion = 0;
    for (int round = 0; round < 20; ++round) {
        int started[2];
        ASSERT_EQ(::pipe(started), 0);
        // The writer has to be a separate process, because SIGKILL ends a whole process and leaves
        // it no chance to clean up.
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        // The child never leaves this branch. It ends by the kill or by _exit, which skips
        // destructors and exit handlers; otherwise it would tear down the scratch directory the
        // parent still uses and carry on with the parent's tests.
        if (writer == 0) {
            // Save versions back to back until killed; report the first one so the parent knows
            // the writer is under way. The deadline only guards against an orphaned writer.
            ::close(started[0]);
            PreferenceStore store;
            store.Open(dir.path());
            // Numbering continues from what is on disk, so versions keep rising from round to
            // round.
            int version = store.GetInt("version");
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            bool reported = false;
            while (std::chrono::steady_clock::now() < deadline) {
                WriteVersion(store, ++version);
                // The byte is sent only after a successful Flush, so by the time the parent reads
                // the signal this round has saved at least one new version.
                if (store.Flush() && !reported) {
                    reported = ::write(started[1], "x", 1) == 1;
                }
            }
            ::_exit(0);
        }
        ::close(started[1]);
        // Waits up to 5 s for that first save. Without it the kill could come before anything was
        // written, and the check for a higher version would fail for no good reason.
        pollfd ready{started[0], POLLIN, 0};
        ASSERT_EQ(::poll(&ready, 1, 5000), 1) << "the writer never saved";
        ::close(started[0]);
        // A delay of 0 to just under 15 ms spreads the kills over different points of the save
        // loop.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 15000));
        ::kill(writer, SIGKILL);
        int status = 0;
        // Waiting collects the child and ensures that it is gone before the directory is opened
        // again.
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        // A normal exit would mean the writer reached its deadline and was never interrupted.
        EXPECT_TRUE(WIFSIGNALED(status));

        LogCapture capture;
        PreferenceStore check;
        check.Open(dir.path());
        // A damaged file would be logged as an error on opening, so zero errors means the file
        // parsed. Lines of other levels are allowed.
        EXPECT_EQ(ErrorCount(capture), 0u) << "round " << round;
        const int version = check.GetInt("version");
        EXPECT_GT(version, lastVersion) << "round " << round;
        ExpectVersion(check, version);
        lastVersion = version;
    }
    // Opening removed what killed writers left half-written.
    EXPECT_EQ(dir.Names(), Names{"prefs.json"});
}

}  // namespace
}  // namespace hw
