#pragma once

namespace hw {

/// The advert switches of the vehicle template's settings that its advert buttons read: whether
/// rewarded free coins and advert-to-continue are offered at all. Both are on by default.
struct AdvertButtonSettings {
    static bool rewardedFreeCoins;
    static bool adToContinue;
};

}  // namespace hw
