/*
 * Tests the mapping between KeyCode values and their names in both directions. Names must be
 * distinct and must map back to their key; lookup ignores case but otherwise needs the complete
 * name.
 */
#include "platform/input/KeyCode.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace hw {
namespace {

TEST(KeyCode, EveryKeyHasADistinctNameThatMapsBack) {
    std::set<std::string> seen;
    // Starts at 1 to leave out the value 0. KeyCode::None could not pass here, because looking up
    // "None" gives no key.
    for (std::size_t i = 1; i < kKeyCodeCount; ++i) {
        const auto key = static_cast<KeyCode>(i);
        const std::string name = KeyCodeName(key);
        // insert reports false in `second` when the name was already present, which exposes two
        // keys sharing one name.
        EXPECT_TRUE(seen.insert(name).second) << "duplicate name " << name;
        EXPECT_EQ(KeyCodeFromName(name), key) << name;
    }
}

TEST(KeyCode, NamesMatchTheKeysTheyPrint) {
    EXPECT_STREQ(KeyCodeName(KeyCode::Escape), "Escape");
    EXPECT_STREQ(KeyCodeName(KeyCode::Space), "Space");
    EXPECT_STREQ(KeyCodeName(KeyCode::A), "A");
    EXPECT_STREQ(KeyCodeName(KeyCode::UpArrow), "UpArrow");
    EXPECT_STREQ(KeyCodeName(KeyCode::F12), "F12");
    EXPECT_STREQ(KeyCodeName(KeyCode::KeypadPeriod), "KeypadPeriod");
    // A value beyond the last key must fall back to "None" instead of reading past the names.
    EXPECT_STREQ(KeyCodeName(static_cast<KeyCode>(kKeyCodeCount + 3)), "None");
}

TEST(KeyCode, LookupIgnoresCaseAndRejectsNonKeys) {
    EXPECT_EQ(KeyCodeFromName("escape"), KeyCode::Escape);
    EXPECT_EQ(KeyCodeFromName("uparrow"), KeyCode::UpArrow);
    EXPECT_EQ(KeyCodeFromName("None"), std::nullopt);
    EXPECT_EQ(KeyCodeFromName(""), std::nullopt);
    EXPECT_EQ(KeyCodeFromName("Esc"), std::nullopt);
    // Neither a shortened name nor a trailing space is forgiven; the lookup does not trim.
    EXPECT_EQ(KeyCodeFromName("Escape "), std::nullopt);
}

}  // namespace
}  // namespace hw
