/*
 * Numbers the level cutscenes and gives each number a text name.
 */
#pragma once
#include "platform/engine/FieldTraits.h"

namespace hw {

/// The level cutscene index into `TimelineManager.Custscens`.
enum class Cutscene {
    // The tutorial takes 1, so Level1 is 0, while Level2 to Level10 equal their level number.
    Level1 = 0,
    Level1_Tutorial = 1,
    Level2 = 2,
    Level3 = 3,
    Level4 = 4,
    Level5 = 5,
    Level6 = 6,
    Level7 = 7,
    Level8 = 8,
    Level9 = 9,
    Level10 = 10
};
// A new enumerator needs its pair here too, or it has no name.
HW_ENUM_NAMES(Cutscene, {"Level1", Cutscene::Level1}, {"Level1_Tutorial", Cutscene::Level1_Tutorial},
              {"Level2", Cutscene::Level2}, {"Level3", Cutscene::Level3}, {"Level4", Cutscene::Level4},
              {"Level5", Cutscene::Level5}, {"Level6", Cutscene::Level6}, {"Level7", Cutscene::Level7},
              {"Level8", Cutscene::Level8}, {"Level9", Cutscene::Level9}, {"Level10", Cutscene::Level10});

}  // namespace hw
