/*
 * Gives the advert, store and build constants their values, one set for the main store build and
 * one for the alternative. All are initialised from literals, so they are ready before any dynamic
 * initialiser runs and need no set-up call. Pointer and characters are both const, so a value
 * changes only by an edit here and a rebuild.
 */
#include "ads/AddIds.h"

namespace hw {

// Placeholders: a release build takes its real values from its advert and store accounts. Empty
// where the configuration leaves a value empty.
const char* const AddIds::FirstNetworkBannerId = "";
const char* const AddIds::FirstNetworkInterstitialId = "";
const char* const AddIds::FirstNetworkNativeBannerId = "";
const char* const AddIds::SecondNetworkBannerId = "placeholder-second-network-banner";
const char* const AddIds::SecondNetworkInitId = "placeholder-second-network-init";
const char* const AddIds::SecondNetworkNativeId = "placeholder-second-network-native";
const char* const AddIds::SecondNetworkRewardedVideoId = "placeholder-second-network-rewarded-video";
const char* const AddIds::VideoNetworkGameId = "placeholder-video-network-game-id";
const char* const AddIds::MediationAppKey = "placeholder-mediation-app-key";
const char* const AddIds::StatisticsPropertyId = "placeholder-statistics-property-id";
const char* const AddIds::MoreGamesLink = "placeholder-more-games-link";
const char* const AddIds::AppName = "Hollowick";
const char* const AddIds::PackageName = "placeholder.package.name";
const char* const AddIds::Version = "placeholder-version";
// Since the value is not in the header, other files cannot use it where a compile-time constant is
// needed, such as a case label.
const int AddIds::BundleNumber = 2;
const char* const AddIds::KeystorePassword = "placeholder-keystore-password";
const char* const AddIds::KeystorePath = "placeholder-keystore-path";
// The alternative build's values start here. None falls back to its main counterpart, so a change
// meant for both builds, such as the bundle number 2, must be made twice.
const char* const AddIds::AltFirstNetworkBannerId = "placeholder-alt-first-network-banner";
const char* const AddIds::AltFirstNetworkInterstitialId = "placeholder-alt-first-network-interstitial";
const char* const AddIds::AltThirdNetworkAppId = "placeholder-alt-third-network-app-id";
const char* const AddIds::AltThirdNetworkInterstitialZoneId = "placeholder-alt-third-network-zone-id";
const char* const AddIds::AltStatisticsPropertyId = "";
const char* const AddIds::AltAppName = "Hollowick";
const char* const AddIds::AltPackageName = "placeholder.alt.package.name";
const char* const AddIds::AltVersion = "placeholder-version";
const int AddIds::AltBundleNumber = 2;
const char* const AddIds::AltKeystorePassword = "";
const char* const AddIds::AltKeystorePath = "placeholder-alt-keystore-path";

}  // namespace hw
