#pragma once

namespace hw {

/// The advert glue's configuration: placement ids, keys, property ids, links and build values for
/// the main store build and the alternative store build. These are configuration, not code; this
/// build ships placeholders that say so, since it reaches no advert network and no store. The
/// build values (names, package, version, keystore) are read by no operation of the game.
struct AddIds {
    // Main store build: adverts.
    static const char* const FirstNetworkBannerId;
    static const char* const FirstNetworkInterstitialId;
    static const char* const FirstNetworkNativeBannerId;
    static const char* const SecondNetworkBannerId;
    static const char* const SecondNetworkInitId;
    static const char* const SecondNetworkNativeId;
    static const char* const SecondNetworkRewardedVideoId;
    static const char* const VideoNetworkGameId;
    static const char* const MediationAppKey;
    // Main store build: statistics, store and build.
    static const char* const StatisticsPropertyId;
    static const char* const MoreGamesLink;
    static const char* const AppName;
    static const char* const PackageName;
    static const char* const Version;
    static const int BundleNumber;
    static const char* const KeystorePassword;
    static const char* const KeystorePath;
    // Alternative store build.
    static const char* const AltFirstNetworkBannerId;
    static const char* const AltFirstNetworkInterstitialId;
    static const char* const AltThirdNetworkAppId;
    static const char* const AltThirdNetworkInterstitialZoneId;
    static const char* const AltStatisticsPropertyId;
    static const char* const AltAppName;
    static const char* const AltPackageName;
    static const char* const AltVersion;
    static const int AltBundleNumber;
    static const char* const AltKeystorePassword;
    static const char* const AltKeystorePath;
};

}  // namespace hw
