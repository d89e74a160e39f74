/*
 * Fixes the exact problem texts and positions that JsonText::Parse reports, and how Quote and
 * Shorten cut long text. Both sides of each limit matter: nesting is tried at kMaxDepth and one
 * level beyond, and cuts fall before, on and across the 80-byte mark. Inputs 100,000 levels deep
 * check that depth alone breaks neither parsing nor quoting.
 */
#include "platform/engine/JsonText.h"

#include <gtest/gtest.h>

#include <string>

namespace hw {
namespace {

// The innermost array is empty, so the depth is exactly the number of opening brackets: 3 gives
// [[[]]].
std::string Nested(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']');
}

TEST(JsonText, EveryBadTextIsOneProblemWithItsPosition) {
    struct Case {
        const char* name;
        std::string text;
        std::string problem;
    };
    const Case cases[] = {
        {"empty", "",
         "line 1, column 1: syntax error while parsing value - unexpected end of input; expected '[', "
         "'{', or a literal"},
        {"on a later line", "[1,\n2,\n x]",
         "line 3, column 2: syntax error while parsing value - invalid literal; "
         "last read: '2,<U+000A> x'"},
        {"a number beyond the double range", R"({"speed": [0, 1e400]})",
         "line 1, column 15: number overflow parsing '1e400'"},
        {"a long number beyond the range", "[1" + std::string(400, '0') + "]",
         "line 1, column 2: number overflow parsing '1" + std::string(79, '0') + "…'"},
        {"one level too deep", Nested(JsonText::kMaxDepth + 1),
         "line 1, column 257: nesting deeper than 256 levels"},
        {"100,000 levels", "{\"a\":\n" + Nested(100000) + "}",
         "line 2, column 256: nesting deeper than 256 levels"},
        {"a cut-off 20 KB text", "[\"" + std::string(20000, 'x'),
         "line 1, column 20003: syntax error while parsing value - invalid string: missing closing quote; "
         "last "
         "read: '\"" +
             std::string(79, 'x') + "…'"},
    };
    for (const Case& c : cases) {
        // Starts as an array so that the null check below proves a failed Parse resets it.
        Json out = Json::array();
        std::string problem;
        EXPECT_FALSE(JsonText::Parse(c.text, out, problem)) << c.name;
        EXPECT_EQ(problem, c.problem) << c.name;
        EXPECT_TRUE(out.is_null()) << c.name;
    }
}

// The outer object is one level itself, so kMaxDepth - 1 arrays inside it reach the limit exactly.
TEST(JsonText, GoodTextParsesAsTheLibraryReadsIt) {
    // Brackets inside strings, escaped quotes and the deepest nesting allowed are all fine.
    const std::string text =
        R"({"a": "[[[{{\"]]", "b": [1, 2.5, -3, 18446744073709551615, true, null], "a": 7, "deep": )" +
        Nested(JsonText::kMaxDepth - 1) + "}";
    Json out;
    std::string problem;
    ASSERT_TRUE(JsonText::Parse(text, out, problem)) << problem;
    EXPECT_EQ(out, Json::parse(text));
    EXPECT_EQ(out["a"], 7);  // a repeated key keeps its last value

    // With the last argument true a repeated key is an error. The repeat lies within the inner
    // object; the outer "frame" belongs to another one.
    EXPECT_FALSE(JsonText::Parse(R"({"frame": 1, "x": {"frame": 2, "frame": 3}})", out, problem, true));
    EXPECT_EQ(problem, "field \"frame\" given twice");
}

TEST(JsonText, QuotesAreShortWhateverTheValue) {
    Json deep = Json::array();
    Json* inner = &deep;
    // Each array gets a single element and is then left alone, so the pointer to the innermost one
    // stays valid.
    for (int i = 0; i < 100000; ++i) inner = &inner->emplace_back(Json::array());
    const std::string cut = std::string(80, '[') + "…";
    struct Case {
        const char* name;
        Json value;
        std::string quote;
    };
    // The deep value is moved in, as copying it would recurse through every level. In the "éé" row
    // the opening quote and 78 letters fill 79 bytes, so a two-byte character would cross byte 80
    // and is dropped whole.
    const Case cases[] = {
        {"short", Json{{"int", "500"}}, R"({"int":"500"})"},
        {"a 20 KB text", std::string(20000, 'a'), "\"" + std::string(79, 'a') + "…"},
        {"100,000 levels built in memory", std::move(deep), cut},
        {"a cut never splits a character", std::string(78, 'a') + "éé", "\"" + std::string(78, 'a') + "…"},
        {"written as JSON", Json{{"line\n", {1.5, false}}}, R"({"line\n":[1.5,false]})"},
    };
    for (const Case& c : cases) EXPECT_EQ(JsonText::Quote(c.value), c.quote) << c.name;
}

// A cut backs off to the start of a character the limit would split, but never further than a
// character is long: bytes that continue no character (not UTF-8 at all) are cut where they stand,
// so even garbage keeps its quote.
TEST(JsonText, ShortenCutsAtACharacterBoundaryOrAtTheLimit) {
    const std::string stray(102, '\x8b');
    const std::string emoji = "\xF0\x9F\x90\xB8";  // four bytes
    struct Case {
        const char* name;
        std::string text;
        std::string shortened;
    };
    // An emoji after 76 letters ends exactly on byte 80 and is kept; the "b" behind it is what
    // makes the text too long. After 78 letters the limit would split it, so the cut moves back to
    // 78.
    const Case cases[] = {
        {"stray continuation bytes", stray + "{", std::string(80, '\x8b') + "…"},
        {"a two-byte character across the limit", std::string(79, 'a') + "é", std::string(79, 'a') + "…"},
        {"a four-byte character across the limit", std::string(78, 'a') + emoji, std::string(78, 'a') + "…"},
        {"a four-byte character ending at the limit", std::string(76, 'a') + emoji + "b",
         std::string(76, 'a') + emoji + "…"},
    };
    for (const Case& c : cases) EXPECT_EQ(JsonText::Shorten(c.text), c.shortened) << c.name;
}

}  // namespace
}  // namespace hw
