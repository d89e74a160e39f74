/*
 * Checks the usage log, a file with one numbered JSON object per line, and the number and text
 * helpers behind labels. Requests to UsageStatistics and AdvertGlue end as records in UsageLog,
 * and the tests read them back from disk. One test runs two worlds over the same directory to show
 * that numbering carries on; another starts from a damaged file and then makes a write fail.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "TestWorld.h"
#include "platform/prefs/SafeFile.h"
#include "platform/services/AdvertGlue.h"
#include "platform/services/TextFormat.h"
#include "platform/services/UsageLog.h"
#include "platform/services/UsageStatistics.h"

namespace hw {
namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(UsageLog, RequestsBecomeNumberedJsonLinesThatLaterRunsAppendTo) {
    TestWorldOptions options;
    // Both worlds must use the same directory, so the test chooses it. The process id keeps
    // parallel runs apart, and leftovers are removed because old records would upset the count and
    // the numbering.
    options.dataDir = (std::filesystem::temp_directory_path() / ("hollowick-usage-" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(options.dataDir);
    std::filesystem::create_directories(options.dataDir);
    const std::string path = options.dataDir + UsageLog::kFileName;
    {
        TestWorld world("", options);
        UsageStatistics::ReportScreenView("In Main_Menu");
        AdvertGlue::ShowInterstitial();
        EXPECT_TRUE(world.log().Contains("Screen view: In Main_Menu"));
        EXPECT_TRUE(world.log().Contains("Advert: interstitial"));
    }
    {
        TestWorld world("", options);
        world.prefs().SetInt(AdvertGlue::kAlternativeStoreKey, 1);
        AdvertGlue::OpenRatingPage();
        // Two records come from the first world's file; the single OpenRatingPage call adds two
        // more, the rating page and one named "RU".
        EXPECT_EQ(UsageLog::Current().recordCount(), 4u);
    }
    std::istringstream lines(ReadFile(path));
    std::string line;
    std::vector<nlohmann::json> records;
    while (std::getline(lines, line)) records.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(records.size(), 4u);
    for (std::size_t i = 0; i < records.size(); ++i) EXPECT_EQ(records[i]["seq"], i + 1);
    EXPECT_EQ(records[0]["kind"], "screen_view");
    EXPECT_EQ(records[0]["name"], "In Main_Menu");
    EXPECT_EQ(records[1]["kind"], "interstitial");
    EXPECT_EQ(records[2]["kind"], "rating_page");
    EXPECT_EQ(records[2]["name"], std::string(AdvertGlue::kAlternativeStoreAppLink) + AdvertGlue::kApplicationId);
    EXPECT_EQ(records[3]["name"], "RU");
    std::filesystem::remove_all(options.dataDir);
}

TEST(UsageLog, ADamagedFileIsSetAsideWithOneLineAndARefusedWriteKeepsTheOldFile) {
    TestWorld world;
    const std::string path = world.dataDir() + UsageLog::kFileName;
    {
        std::ofstream broken(path);
        broken << "{\"seq\": 1, \"kind\": \"screen_view\"}\nnot json\n";
    }
    UsageStatistics::ReportScreenView("Level Started = 0");
    EXPECT_TRUE(world.log().ContainsSubstring("Usage file " + path + " line 2 is not a JSON object; moved it to"));
    std::size_t asideFiles = 0;
    // The name set aside has a varying suffix, so it is found by its prefix; rfind with position 0
    // matches only at the start.
    for (const auto& entry : std::filesystem::directory_iterator(world.dataDir()))
        if (entry.path().filename().string().rfind("usage.jsonl.corrupt-", 0) == 0) {
            ++asideFiles;
            EXPECT_NE(ReadFile(entry.path().string()).find("not json"), std::string::npos);
        }
    EXPECT_EQ(asideFiles, 1u);
    const std::string good = ReadFile(path);
    EXPECT_EQ(good.find("not json"), std::string::npos);

    // The failure stays in force until it is set back to None, so both appends below are refused.
    SafeFile::FailAtStepForTesting(SafeFileStep::Rename);
    EXPECT_FALSE(UsageLog::Current().Append("screen_view", "Level Completed = 0"));
    EXPECT_FALSE(UsageLog::Current().Append("screen_view", "Level Failed = 0"));
    SafeFile::FailAtStepForTesting(SafeFileStep::None);
    EXPECT_EQ(ReadFile(path), good);  // the old contents, whole
    // The newest log entry is the failure message. Finding its text once after two refused appends
    // shows that the second one stayed quiet.
    EXPECT_EQ(world.log().Count(world.log().entries().back().text), 1u);  // the failure logged once
    // The next write that succeeds carries the records kept meanwhile.
    EXPECT_TRUE(UsageLog::Current().Append("screen_view", "RU"));
    const std::string now = ReadFile(path);
    EXPECT_NE(now.find("Level Completed = 0"), std::string::npos);
    EXPECT_NE(now.find("Level Failed = 0"), std::string::npos);
    // The screen view, the two refused records and this one make at least four, so number 4 would
    // be missing if the refused ones had been dropped. The search text has no space after the
    // colon and so depends on compact JSON output.
    EXPECT_NE(now.find("\"seq\":4"), std::string::npos);
}

TEST(TextFormat, NumbersAsTheLabelsShowThem) {
    struct IntCase {
        int value;
        const char* text;
    };
    // The lowest int is written as -2147483647 - 1 because the literal 2147483648 does not fit an
    // int.
    for (const IntCase c : {IntCase{0, "0"}, IntCase{500, "500"}, IntCase{-30, "-30"},
                            IntCase{2147483647, "2147483647"}, IntCase{-2147483647 - 1, "-2147483648"}})
        EXPECT_EQ(TextFormat::Int(c.value), c.text);
    struct FloatCase {
        float value;
        const char* shortest;
        const char* rounded;
    };
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3, where rounding to even would
    // give 2 and -2. A value beyond the int range, such as 1e10, stops at 2147483647.
    for (const FloatCase c : {FloatCase{2.5f, "2.5", "3"}, FloatCase{-2.5f, "-2.5", "-3"}, FloatCase{0.1f, "0.1", "0"},
                              FloatCase{3.0f, "3", "3"}, FloatCase{0.49f, "0.49", "0"}, FloatCase{1e10f, "1e+10", "2147483647"}}) {
        EXPECT_EQ(TextFormat::Float(c.value), c.shortest);
        // Starts with text in it to show that AssignRounded replaces the string and does not
        // append.
        std::string out = "old text";
        TextFormat::AssignRounded(out, c.value);
        EXPECT_EQ(out, c.rounded) << c.shortest;
    }
    // NaN has no whole value, and converting it to int directly is undefined in C++, so zero is
    // the agreed result.
    EXPECT_EQ(TextFormat::RoundWhole(std::nanf("")), 0);
}

TEST(TextFormat, CodePointsNotBytes) {
    // Nine code points in 13 bytes: "Ç" takes two, the emoji four and the other seven one each. A
    // prefix of eight therefore ends at byte 12, just before the "!", and a count past the end is
    // held to the full 13.
    const std::string text = "Ça va? 🙂!";
    EXPECT_EQ(TextFormat::CodePointCount(text), 9u);
    EXPECT_EQ(TextFormat::CodePointPrefixBytes(text, 0), 0u);
    EXPECT_EQ(TextFormat::CodePointPrefixBytes(text, 1), 2u);  // "Ç" is two bytes
    EXPECT_EQ(TextFormat::CodePointPrefixBytes(text, 8), text.size() - 1);  // the emoji whole
    EXPECT_EQ(TextFormat::CodePointPrefixBytes(text, 99), text.size());
}

}  // namespace
}  // namespace hw
