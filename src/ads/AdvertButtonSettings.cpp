/*
 * Holds two writable switches shared by the whole process, both starting on.
 */
#include "ads/AdvertButtonSettings.h"

namespace hw {

bool AdvertButtonSettings::rewardedFreeCoins = true;
bool AdvertButtonSettings::adToContinue = true;

}  // namespace hw
