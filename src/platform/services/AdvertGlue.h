#pragma once
#include <string>

namespace hw {

/// The game's glue around the advert services and the store links. Every operation is fire and
/// forget: the caller goes on at once and relies on nothing coming back (a rewarded advert's
/// caller grants its reward itself). This build has no advert network: each request is logged as
/// `Advert: …` and recorded in the usage file (`UsageLog`), so runs show what a device would ask for.
class AdvertGlue {
public:
    /// The preference that marks a build for the alternative app store (non-zero); nothing writes it.
    static constexpr const char* kAlternativeStoreKey = "AmazonAds";
    static constexpr const char* kApplicationId = "com.hollowick.game";
    static constexpr const char* kMainStoreAppLink = "market://details?id=";
    static constexpr const char* kAlternativeStoreAppLink = "amzn://apps/android?p=";
    static constexpr const char* kMoreGamesLink = "market://search?q=pub:Hollowick";

    /// Shows an interstitial advert if one is ready; otherwise nothing.
    static void ShowInterstitial();
    /// Shows a rewarded advert if one is ready.
    static void ShowRewarded();
    /// Opens the game's page in the app store (the alternative store's when "AmazonAds" is 1), then
    /// reports the screen view "RU".
    static void OpenRatingPage();
    static void OpenMoreGamesPage();
    static void ShowBanners();

    /// The rating-page link for the store this build is for.
    static std::string RatingPageLink();
};

}  // namespace hw
