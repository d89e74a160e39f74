#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/RunHollowick.h"

namespace {

using hw::test::RunHollowick;
using hw::test::RunResult;

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

std::string Garbage(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

std::string Nested(int depth) { return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']'); }

/// A file to make in the scratch folder: text, or a folder when `folder` is set.
struct Entry {
    std::string name;
    std::string text;
    bool folder = false;
};

void Make(const std::string& dir, const std::vector<Entry>& entries) {
    for (const Entry& e : entries) {
        const std::filesystem::path path = dir + "/" + e.name;
        std::filesystem::create_directories(path.parent_path());
        if (e.folder) {
            std::filesystem::create_directories(path);
        } else {
            std::ofstream(path, std::ios::binary) << e.text;
        }
    }
}

// Every flag given a missing, malformed, out-of-range or conflicting value stops the run before it
// starts: status 2, and a first line that names the flag (or the file it names); what follows is at
// most the usage text. The data folder stays untouched, so nothing was run.
TEST(BadInput, EveryBadFlagIsRefusedWithOneLineNamingIt) {
    const std::string dir = hw::test::ScratchDir("bad-flags");
    Make(dir, {{"a-file", "x"}, {"a-folder", "", true}});
    const std::string run = " --scene-file '" HW_TEST_FIXTURES "/hierarchy.json' --data-dir '" + dir + "/data'";
    struct Case {
        std::string args;  // "@" stands for the scratch folder
        std::string line;
    };
    const Case cases[] = {
        {"--headless --scene", "hollowick: --scene needs a scene name"},
        {"--headless --scene ''", "hollowick: --scene needs a scene name"},
        {"--headless --frames 1 --scene Sandbox", "hollowick: give --scene or --scene-file, not both"},
        {"--headless --scene-file", "hollowick: --scene-file needs a path"},
        {"--headless --data-dir", "hollowick: --data-dir needs a directory"},
        {"--headless --frames 1 --data-dir '@/a-file'", "Cannot create data directory @/a-file: Not a directory"},
        {"--headless --content", "hollowick: --content needs a directory"},
        {"--headless --pref", "hollowick: --pref needs KEY=VALUE"},
        {"--headless --pref novalue", "hollowick: --pref needs KEY=VALUE, got \"novalue\""},
        {"--headless --pref =5", "hollowick: --pref needs KEY=VALUE, got \"=5\""},
        {"--headless --input", "hollowick: --input needs a file"},
        {"--headless --input ''", "hollowick: --input needs a file"},
        {"--headless --frames", "hollowick: --frames needs a whole number >= 0"},
        {"--headless --frames -1", "hollowick: --frames needs a whole number >= 0"},
        {"--headless --frames 1.5", "hollowick: --frames needs a whole number >= 0"},
        {"--headless --frames 99999999999999999999", "hollowick: --frames needs a whole number >= 0"},
        {"--headless --frames 2 --seconds 1", "hollowick: give --frames or --seconds, not both"},
        {"--headless --seconds", "hollowick: --seconds needs a number from 0 to 1.5e17"},
        {"--headless --seconds -1", "hollowick: --seconds needs a number from 0 to 1.5e17"},
        {"--headless --seconds nan", "hollowick: --seconds needs a number from 0 to 1.5e17"},
        {"--headless --seconds inf", "hollowick: --seconds needs a number from 0 to 1.5e17"},
        {"--headless --seconds 1s", "hollowick: --seconds needs a number from 0 to 1.5e17"},
        {"--headless --fps", "hollowick: --fps needs a whole number of frames per second from 3 to 1000"},
        {"--headless --fps 2", "hollowick: --fps needs a whole number of frames per second from 3 to 1000"},
        {"--headless --fps 1001", "hollowick: --fps needs a whole number of frames per second from 3 to 1000"},
        {"--headless --fps 60.5", "hollowick: --fps needs a whole number of frames per second from 3 to 1000"},
        {"--fps 30", "hollowick: --fps sets the frames of headless runs; give --headless too"},
        {"--headless --seed", "hollowick: --seed needs an integer"},
        {"--headless --seed x", "hollowick: --seed needs an integer"},
        {"--headless --seed 99999999999999999999", "hollowick: --seed needs an integer"},
        {"--headless --dump-state", "hollowick: --dump-state needs a file"},
        {"--headless --log", "hollowick: --log needs a file"},
        {"--headless --log '@/a-folder'", "hollowick: cannot write the log file @/a-folder"},
        {"--headless --log '@/none/log.txt'", "hollowick: cannot write the log file: no folder @/none"},
        {"--headless --screenshot", "hollowick: --screenshot needs a file"},
        {"--headless --frames 1 --screenshot '@/none/s.png'", "hollowick: cannot write the screenshot: no folder @/none"},
        {"--headless --frames 1 --screenshot '@/a-folder'", "hollowick: cannot write the screenshot: @/a-folder is a folder"},
        {"--headless --screenshot-every", "hollowick: --screenshot-every needs a number of seconds > 0"},
        {"--headless --screenshot-every 0 --screenshot-dir '@'", "hollowick: --screenshot-every needs a number of seconds > 0"},
        {"--headless --screenshot-every -1 --screenshot-dir '@'", "hollowick: --screenshot-every needs a number of seconds > 0"},
        {"--headless --screenshot-every 1", "hollowick: --screenshot-every and --screenshot-dir go together"},
        {"--headless --screenshot-dir '@'", "hollowick: --screenshot-every and --screenshot-dir go together"},
        {"--headless --screenshot-dir", "hollowick: --screenshot-dir needs a directory"},
        {"--headless --size", "hollowick: --size needs WIDTHxHEIGHT in pixels, each from 16 to 8192"},
        {"--headless --size 15x100", "hollowick: --size needs WIDTHxHEIGHT in pixels, each from 16 to 8192"},
        {"--headless --size 100x8193", "hollowick: --size needs WIDTHxHEIGHT in pixels, each from 16 to 8192"},
        {"--headless --size 100", "hollowick: --size needs WIDTHxHEIGHT in pixels, each from 16 to 8192"},
        {"--headless --size axb", "hollowick: --size needs WIDTHxHEIGHT in pixels, each from 16 to 8192"},
        {"--headless --size 100x", "hollowick: --size needs WIDTHxHEIGHT in pixels, each from 16 to 8192"},
    };
    for (const Case& c : cases) {
        const std::string args = Replace(c.args, "@", dir);
        // The bad flag comes last, so a missing value is missing, not the next flag taken as it.
        const RunResult r = RunHollowick(run + " " + args);
        const std::vector<std::string> lines = Lines(r.output);
        EXPECT_EQ(r.status, 2) << args << "\n" << r.output;
        ASSERT_FALSE(lines.empty()) << args;
        EXPECT_EQ(lines[0], Replace(c.line, "@", dir)) << args;
        if (lines.size() > 1) {
            EXPECT_EQ(lines[1].rfind("usage: hollowick", 0), 0u) << args << "\n" << r.output;
        }
        EXPECT_FALSE(std::filesystem::exists(dir + "/data/prefs.json")) << args << ": the run did not start";
    }
}

// Each kind of content file, when missing, empty, a folder, binary garbage, huge, nested too deep or
// of the wrong shape, stops the start with status 2 and one line that names the file first (for a
// file named by the scene: the scene, then the file). A file of the right syntax with several wrong
// fields gets a line per field, each naming the file. Kinds the other bad-file tables already cover
// (JSON nesting and number overflow in scenes and presets) are not repeated here.
TEST(BadInput, EveryBadContentFileIsOneLineNamingIt) {
    const std::string huge = Garbage(6 << 20, 1);
    const std::string garbage = Garbage(4096, 2);
    const std::string deep = Nested(300);
    const std::string audioScene =
        R"({"format": 1, "objects": [{"name": "A", "components": [{"type": "AudioSource", "clip": "./p.json"}]}]})";
    const std::string animatorScene =
        R"({"format": 1, "objects": [{"name": "A", "components": [{"type": "StateMachine", "controller": "./a.json"}]}]})";
    const std::string templateScene = R"({"format": 1, "objects": [{"template": "./t.json", "id": "t1"}]})";
    const std::string sequenceScene =
        R"({"format": 1, "objects": [{"name": "A", "components": [{"type": "SequencePlayer", "sequence": "./q.json"}]}]})";
    struct Kind {
        const char* name;
        std::string file;         // the bad file
        std::vector<Entry> rest;  // what else the run needs
        std::string args;         // how the run reaches it ("@" stands for the scratch folder)
        std::string named;        // the start of the line: the file, or the scene and then the file
        std::string shown;        // how the line names the bad file ("" for its full path)
    };
    const Kind kinds[] = {
        {"scene", "s.json", {}, "--scene-file '@/s.json'", "@/s.json: ", ""},
        {"project", "c/project.json", {}, "--content '@/c' --scene-file '" HW_TEST_FIXTURES "/hierarchy.json'",
         "@/c/project.json: ", ""},
        {"template", "t.json", {{"s.json", templateScene}}, "--scene-file '@/s.json'", "@/s.json: ", ""},
        {"animator controller", "a.json", {{"s.json", animatorScene}}, "--scene-file '@/s.json'",
         "@/s.json: A: StateMachine.controller: ./a.json: ", "./a.json"},
        {"sound preset", "p.json", {{"s.json", audioScene}}, "--scene-file '@/s.json'",
         "@/s.json: A: AudioSource.clip: @/p.json: ", ""},
        {"sequence", "q.json", {{"s.json", sequenceScene}}, "--scene-file '@/s.json'",
         "@/s.json: A: SequencePlayer.sequence: ./q.json: ", "./q.json"},
    };
    struct Content {
        const char* name;
        std::string text;
        bool folder = false;
        bool absent = false;
        bool severalFields = false;
    };
    const Content contents[] = {
        {"missing", "", false, true},
        {"empty", ""},
        {"a folder", "", true},
        {"binary garbage", garbage},
        {"6 MB of garbage", huge},
        {"nested 300 deep", deep},
        {"a number, not an object", "5"},
        {"an object of wrong types",
         R"({"format": "one", "objects": 5, "root": 5, "layers": 5, "duration": "long", "scenes": 5})", false, false,
         true},
    };
    for (const Kind& kind : kinds) {
        for (const Content& content : contents) {
            const std::string dir = hw::test::ScratchDir("bad-content-kinds");
            std::vector<Entry> entries = kind.rest;
            if (!content.absent) entries.push_back({kind.file, content.text, content.folder});
            Make(dir, entries);
            const std::string args = Replace(kind.args, "@", dir);
            const RunResult r = RunHollowick("--headless --frames 1 --data-dir '" + dir + "/data' " + args);
            const std::string what = std::string(kind.name) + ", " + content.name;
            EXPECT_EQ(r.status, 2) << what << "\n" << r.output.substr(0, 600);
            const std::vector<std::string> lines = Lines(r.output);
            if (content.severalFields) {
                ASSERT_FALSE(lines.empty()) << what;
            } else {
                ASSERT_EQ(lines.size(), 1u) << what << "\n" << r.output.substr(0, 600);
            }
            for (const std::string& line : lines) {
                EXPECT_EQ(line.rfind(Replace(kind.named, "@", dir), 0), 0u) << what << "\n" << line;
                const std::string shown = kind.shown.empty() ? dir + "/" + kind.file : kind.shown;
                EXPECT_NE(line.find(shown), std::string::npos) << what << ": names the file\n" << line;
                EXPECT_LE(line.size(), 600u) << what << ": quotes only a short piece";
            }
            if (!content.absent && !content.folder) {
                std::ifstream in(dir + "/" + kind.file, std::ios::binary);
                const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                EXPECT_EQ(kept, content.text) << what << ": the file is left as it was";
            }
        }
    }
}

// Values of the right type but outside what they can mean, and files with many problems, are still
// one line each: a default quality level past the list (read wide, so 2^32 is not taken for 0), and
// a controller with fifty unknown keys (the first five and a count; an empty layer list is the fifty-first).
TEST(BadInput, OutOfRangeValuesAndManyProblemsStayOneLine) {
    std::string manyKeys = R"({"format": 1, "layers": [])";
    for (int i = 0; i < 50; ++i) manyKeys += ", \"unknown" + std::to_string(i) + "\": 1";
    manyKeys += "}";
    const std::string project = R"({"format": 1, "scenes": [], "qualityLevels": ["Low", "High"], "defaultQualityLevel": )";
    struct Case {
        const char* name;
        std::vector<Entry> files;
        std::string args;
        std::string line;  // "@" stands for the scratch folder; "…" ends a line checked by its start
    };
    const Case cases[] = {
        {"a default quality level past the list", {{"c/project.json", project + "2}"}},
         "--content '@/c' --scene-file '" HW_TEST_FIXTURES "/hierarchy.json'",
         "@/c/project.json: defaultQualityLevel: expected an index into qualityLevels (0 to 1), found 2"},
        {"a default quality level of 2^32", {{"c/project.json", project + "4294967296}"}},
         "--content '@/c' --scene-file '" HW_TEST_FIXTURES "/hierarchy.json'",
         "@/c/project.json: defaultQualityLevel: expected an index into qualityLevels, found 4294967296"},
        {"a negative default quality level", {{"c/project.json", project + "-1}"}},
         "--content '@/c' --scene-file '" HW_TEST_FIXTURES "/hierarchy.json'",
         "@/c/project.json: defaultQualityLevel: expected an index into qualityLevels, found -1"},
        {"a controller with fifty unknown keys",
         {{"a.json", manyKeys},
          {"s.json", R"({"format": 1, "objects": [{"name": "A", "components": [{"type": "StateMachine", "controller": "./a.json"}]}]})"}},
         "--scene-file '@/s.json'",
         "@/s.json: A: StateMachine.controller: ./a.json: (file): unknown0: unknown key; …"},
    };
    for (const Case& c : cases) {
        const std::string dir = hw::test::ScratchDir("out-of-range");
        Make(dir, c.files);
        const RunResult r = RunHollowick("--headless --frames 1 --data-dir '" + dir + "/data' " + Replace(c.args, "@", dir));
        EXPECT_EQ(r.status, 2) << c.name << "\n" << r.output;
        const std::vector<std::string> lines = Lines(r.output);
        ASSERT_EQ(lines.size(), 1u) << c.name << "\n" << r.output;
        const std::string line = Replace(c.line, "@", dir);
        if (line.size() >= 3 && line.compare(line.size() - 3, 3, "…") == 0) {
            EXPECT_EQ(lines[0].rfind(line.substr(0, line.size() - 3), 0), 0u) << c.name << "\n" << lines[0];
            EXPECT_NE(lines[0].find("; and 46 more problems"), std::string::npos) << c.name << "\n" << lines[0];
            EXPECT_LE(lines[0].size(), 600u) << c.name;
        } else {
            EXPECT_EQ(lines[0], line) << c.name;
        }
    }
}

// Scripted input that cannot be used stops the start with status 2; every line names the script and
// the line of it that is wrong, and a script of garbage gives a bounded message.
TEST(BadInput, ABadInputScriptNamesItOnEveryLine) {
    const std::string dir = hw::test::ScratchDir("bad-input-script");
    struct Case {
        const char* name;
        std::string text;
        bool folder = false;
        bool absent = false;
    };
    const Case cases[] = {
        {"missing", "", false, true},
        {"a folder", "", true},
        {"binary garbage", Garbage(4096, 3)},
        {"6 MB of garbage", Garbage(6 << 20, 4)},
        {"nested 300 deep", "{\"frame\": 1, \"axis\": " + Nested(300) + "}\n"},
        {"a frame of the wrong type", "{\"frame\": \"one\", \"button\": \"Jump\", \"down\": true}\n"},
        {"a line that is not an object", "[1, 2, 3]\n"},
    };
    for (const Case& c : cases) {
        const std::string script = dir + "/in.jsonl";
        std::filesystem::remove_all(script);
        if (!c.absent) Make(dir, {{"in.jsonl", c.text, c.folder}});
        const RunResult r = RunHollowick("--headless --frames 1 --scene-file '" HW_TEST_FIXTURES
                                         "/hierarchy.json' --data-dir '" + dir + "/data' --input '" + script + "'");
        EXPECT_EQ(r.status, 2) << c.name << "\n" << r.output.substr(0, 600);
        const std::vector<std::string> lines = Lines(r.output);
        ASSERT_FALSE(lines.empty()) << c.name;
        EXPECT_LE(lines.size(), 21u) << c.name;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string& line = i == 0 && lines[0].rfind("hollowick: ", 0) == 0 ? lines[0].substr(11) : lines[i];
            EXPECT_EQ(line.rfind(script, 0), 0u) << c.name << ": line " << i << "\n" << line;
            EXPECT_LE(line.size(), 600u) << c.name;
        }
        EXPECT_FALSE(std::filesystem::exists(dir + "/data/prefs.json")) << c.name << ": the run did not start";
    }
}

// The two stores, when their file is empty, a folder, garbage, huge, nested too deep or of the wrong
// shape: the run goes on, one line names the file and where it was moved, the moved file keeps every
// byte, the game starts fresh, and the next start is clean.
TEST(BadInput, ADamagedStoreIsMovedAsideWholeAndTheGameStartsFresh) {
    struct Store {
        const char* name;
        std::string file;
        std::string line;  // the start of the one line
    };
    const Store stores[] = {
        {"preference store", "prefs.json", "Preferences file @/prefs.json "},
        {"save file", "Hollowick.Data", "Save file @/Hollowick.Data "},
    };
    struct Content {
        const char* name;
        std::string text;
        bool folder = false;
    };
    const Content contents[] = {
        {"empty", ""},
        {"a folder", "", true},
        {"binary garbage", Garbage(4096, 5)},
        {"6 MB of garbage", Garbage(6 << 20, 6)},
        {"nested 300 deep", Nested(300)},
        {"a JSON array", "[1, 2]"},
        {"an object of wrong types", R"({"format": 1, "values": {"coins": {"int": "five"}}})"},
    };
    for (const Store& store : stores) {
        for (const Content& content : contents) {
            const std::string dir = hw::test::ScratchDir("bad-store");
            Make(dir, {{store.file, content.text, content.folder}});
            const std::string args = "--headless --frames 2 --scene-file '" HW_TEST_FIXTURES
                                     "/save/data_manager.json' --data-dir '" + dir + "'";
            const std::string what = std::string(store.name) + ", " + content.name;
            RunResult r = RunHollowick(args);
            EXPECT_EQ(r.status, 0) << what << "\n" << r.output.substr(0, 600);
            std::vector<std::string> problems;
            for (const std::string& line : Lines(r.output)) {
                if (line != "Default" && line != "Load From file") problems.push_back(line);
            }
            ASSERT_EQ(problems.size(), 1u) << what << "\n" << r.output.substr(0, 600);
            const std::string head = Replace(store.line, "@", dir);
            EXPECT_EQ(problems[0].rfind(head, 0), 0u) << what << "\n" << problems[0];
            EXPECT_NE(problems[0].find("moved it to " + dir + "/" + store.file + ".corrupt-"), std::string::npos)
                << what << "\n" << problems[0];
            EXPECT_LE(problems[0].size(), 600u) << what;
            // The moved file is the old one, whole.
            int moved = 0;
            for (const auto& entry : std::filesystem::directory_iterator(dir)) {
                const std::string name = entry.path().filename().string();
                if (name.rfind(store.file + ".corrupt-", 0) != 0) continue;
                ++moved;
                if (content.folder) {
                    EXPECT_TRUE(entry.is_directory()) << what;
                } else {
                    std::ifstream in(entry.path(), std::ios::binary);
                    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                    EXPECT_EQ(kept, content.text) << what << ": the moved file keeps every byte";
                }
            }
            EXPECT_EQ(moved, 1) << what;

            r = RunHollowick(args);
            EXPECT_EQ(r.status, 0) << what << "\n" << r.output;
            EXPECT_EQ(r.output, "Load From file\n") << what << ": the next start is clean";
        }
    }
}

}  // namespace
