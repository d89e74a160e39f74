/*
 * Walks the table of preference keys against a new world's store and checks that no name is listed
 * twice, none is stored yet, and each reads as zero through the getter of its type.
 */
#include "common/PreferenceKeys.h"

#include <gtest/gtest.h>

#include <set>

#include "TestWorld.h"

namespace hw {

TEST(PreferenceKeys, EveryKeyReadsAsZeroOnAFreshInstall) {
    TestWorld world;
    std::set<std::string_view> names;
    for (const PreferenceKey& key : PreferenceKeys::kAll) {
        EXPECT_TRUE(names.insert(key.name).second) << "listed twice: " << key.name;
        // HasKey tells an absent key from a stored zero, which the getters below cannot.
        EXPECT_FALSE(world.prefs().HasKey(key.name)) << key.name;
        if (key.type == PreferenceType::Int) {
            EXPECT_EQ(world.prefs().GetInt(key.name), 0) << key.name;
        } else {
            EXPECT_EQ(world.prefs().GetFloat(key.name), 0.0f) << key.name;
        }
    }
    EXPECT_EQ(world.prefs().GetInt(PreferenceKeys::Coins), 0);
    EXPECT_EQ(world.prefs().GetFloat(PreferenceKeys::Sound), 0.0f);   // sound on
    EXPECT_EQ(world.prefs().GetFloat(PreferenceKeys::Camera), 0.0f);  // normal camera
}

}  // namespace hw
