#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/math/Rect.h"

namespace hw {

/// The on-screen advert test panel: seven immediate-mode buttons, 500 × 70 at x = 700, one per
/// advert network request (see `kRows`). The mediation network's next interstitial is loaded 2 s
/// (scaled) after one is shown, through the operation `Load`.
class ShowIndieAds final : public Component {
public:
    static constexpr float kX = 700.0f;
    static constexpr float kWidth = 500.0f;
    static constexpr float kHeight = 70.0f;
    static constexpr float kRows[7] = {75.0f, 150.0f, 300.0f, 375.0f, 525.0f, 600.0f, 675.0f};
    static constexpr float kMediationReloadDelay = 2.0f;
    static constexpr const char* kNativeAdScene = "NativeAdScene";

    /// The panel's buttons, by row.
    void FirstNetworkInterstitial();
    void VideoNetworkAdvert();
    void ThirdNetworkInterstitial();
    void Banners();
    void MediationInterstitial();
    void AlternativeStoreInterstitial();
    void NativeAdvertScene();
    /// Loads the mediation network's next interstitial.
    void Load();

    static Rect ButtonRect(int row) { return {kX, kRows[row], kWidth, kHeight}; }

    static void Describe(TypeBuilder<ShowIndieAds>& type);

    void OnGui() override;
};

}  // namespace hw
