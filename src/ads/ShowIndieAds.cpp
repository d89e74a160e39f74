/*
 * Draws a column of buttons and turns each click into requests to the shared advert networks
 * object or into a scene change. OnGui() walks one table that pairs a label with a method. For two
 * networks the result of Show() decides between a follow-up for the first product and a fallback
 * to a second one. The same methods are registered by name, and the delayed reload reaches Load()
 * through that name.
 */
#include "ads/ShowIndieAds.h"

#include "platform/engine/Engine.h"
#include "platform/scene/SceneLoader.h"
#include "platform/services/AdvertGlue.h"
#include "platform/services/AdvertNetworks.h"
#include "platform/services/UsageStatistics.h"
#include "platform/ui/ImmediateGui.h"

namespace hw {
namespace {

using Product = AdvertNetworks::Product;

constexpr const char* kFirst = "first-network";
constexpr const char* kVideo = "video-network";
constexpr const char* kThird = "third-network";
constexpr const char* kMediation = "mediation-network";
constexpr const char* kAlternative = "alternative-store-network";

}  // namespace

void ShowIndieAds::Describe(TypeBuilder<ShowIndieAds>& type) {
    type.Op("FirstNetworkInterstitial", &ShowIndieAds::FirstNetworkInterstitial)
        .Op("VideoNetworkAdvert", &ShowIndieAds::VideoNetworkAdvert)
        .Op("ThirdNetworkInterstitial", &ShowIndieAds::ThirdNetworkInterstitial)
        .Op("Banners", &ShowIndieAds::Banners)
        .Op("MediationInterstitial", &ShowIndieAds::MediationInterstitial)
        .Op("AlternativeStoreInterstitial", &ShowIndieAds::AlternativeStoreInterstitial)
        .Op("NativeAdvertScene", &ShowIndieAds::NativeAdvertScene)
        .Op("Load", &ShowIndieAds::Load);
}

void ShowIndieAds::FirstNetworkInterstitial() {
    AdvertNetworks::Current().Request(kFirst, "interstitial");
}

void ShowIndieAds::VideoNetworkAdvert() {
    AdvertNetworks::Current().Request(kVideo, "advert");
}

void ShowIndieAds::ThirdNetworkInterstitial() {
    AdvertNetworks& networks = AdvertNetworks::Current();
    // Only a true result asks for the next rewarded interstitial to be loaded; a false one tries
    // the plain interstitial and requests no load.
    if (networks.Show(Product::ThirdRewardedInterstitial, kThird, "rewarded-interstitial"))
        networks.Request(kThird, "load rewarded-interstitial");
    else
        networks.Show(Product::ThirdInterstitial, kThird, "interstitial");
}

void ShowIndieAds::Banners() {
    AdvertNetworks::Current().Request(kFirst, "banner bottom-centre");
    AdvertGlue::ShowBanners();
}

void ShowIndieAds::MediationInterstitial() {
    AdvertNetworks& networks = AdvertNetworks::Current();
    // The reload is scheduled 2 s ahead, and only on the branch where the interstitial was shown;
    // the fallback video schedules nothing.
    if (networks.Show(Product::MediationInterstitial, kMediation, "interstitial"))
        Invoke("Load", kMediationReloadDelay);
    else
        networks.Show(Product::MediationRewardedVideo, kMediation, "rewarded-video");
    // Both banner requests go out whichever branch ran, the load before the display.
    networks.Request(kMediation, "load banner top");
    networks.Request(kMediation, "display banner top");
}

void ShowIndieAds::Load() {
    AdvertNetworks::Current().Request(kMediation, "load interstitial");
}

void ShowIndieAds::AlternativeStoreInterstitial() {
    AdvertNetworks::Current().Request(kAlternative, "interstitial");
}

void ShowIndieAds::NativeAdvertScene() {
    Engine::Current().GetSystem<SceneLoader>().LoadScene(kNativeAdScene);
    UsageStatistics::ReportScreenView(kNativeAdScene);
}

void ShowIndieAds::OnGui() {
    using Action = void (ShowIndieAds::*)();
    // The row number indexes this table and kRows alike, so their order must match: row 2 is the
    // third network's button at y = 300. Another button needs an entry in both and a higher loop
    // bound.
    static constexpr struct {
        const char* label;
        Action action;
    } kButtons[7] = {
        {"First network: interstitial", &ShowIndieAds::FirstNetworkInterstitial},
        {"Video network: advert", &ShowIndieAds::VideoNetworkAdvert},
        {"Third network: interstitial", &ShowIndieAds::ThirdNetworkInterstitial},
        {"Banners", &ShowIndieAds::Banners},
        {"Mediation: interstitial", &ShowIndieAds::MediationInterstitial},
        {"Alternative store: interstitial", &ShowIndieAds::AlternativeStoreInterstitial},
        {"Native advert scene", &ShowIndieAds::NativeAdvertScene},
    };
    for (int row = 0; row < 7; ++row)
        if (ImmediateGui::Button(ButtonRect(row), kButtons[row].label)) (this->*kButtons[row].action)();
}

}  // namespace hw
