/*
 * Records requests for adverts, the rating page and the games page through Request, as a log line
 * and, while an engine exists, a usage entry.
 */
#include "platform/services/AdvertGlue.h"

#include <string_view>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/services/UsageLog.h"
#include "platform/services/UsageStatistics.h"

namespace hw {
namespace {

// Request("banners", "") logs "Advert: banners"; a detail follows after one space, while the usage
// log gets both parts separately.
void Request(std::string_view kind, std::string_view detail) {
    std::string line = "Advert: ";
    line += kind;
    if (!detail.empty()) {
        line += " ";
        line += detail;
    }
    Log::Info(line);
    if (Engine::HasCurrent()) UsageLog::Current().Append(kind, detail);
}

}  // namespace

void AdvertGlue::ShowInterstitial() { Request("interstitial", ""); }

void AdvertGlue::ShowRewarded() { Request("rewarded", ""); }

std::string AdvertGlue::RatingPageLink() {
    // Only the stored value 1 selects the alternative link. Without an engine the preferences are
    // not read and the main link is used.
    const bool alternative = Engine::HasCurrent() && PreferenceStore::Current().GetInt(kAlternativeStoreKey) == 1;
    return std::string(alternative ? kAlternativeStoreAppLink : kMainStoreAppLink) + kApplicationId;
}

void AdvertGlue::OpenRatingPage() {
    Request("rating_page", RatingPageLink());
    UsageStatistics::ReportScreenView("RU");
}

void AdvertGlue::OpenMoreGamesPage() { Request("more_games", kMoreGamesLink); }

void AdvertGlue::ShowBanners() { Request("banners", ""); }

}  // namespace hw
