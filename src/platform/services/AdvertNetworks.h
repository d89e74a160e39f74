#pragma once
#include <string_view>

#include "platform/engine/EngineSystem.h"

namespace hw {

class Engine;

/// The advert networks behind the glue, as the advert test panel addresses them one by one: the
/// first network (interstitials, banners), the video network, a third network (rewarded and plain
/// interstitials), a mediation network (interstitials, rewarded videos, banners) and the
/// alternative store's network. This build has none of them: every request is logged as
/// "Advert: NETWORK OPERATION" and recorded in the usage file, and a load never completes, so
/// nothing is ever ready until something marks it ready (`MarkReady`; the game never does).
class AdvertNetworks final : public EngineSystem {
public:
    enum class Product {
        ThirdRewardedInterstitial,
        ThirdInterstitial,
        MediationInterstitial,
        MediationRewardedVideo,
        Count
    };

    explicit AdvertNetworks(Engine&) {}
    static AdvertNetworks& Current();

    /// Logs and records one request.
    void Request(std::string_view network, std::string_view operation);

    bool IsReady(Product product) const { return m_Ready[static_cast<int>(product)]; }
    /// What a network would report once a load finished. Showing a product uses it up.
    void MarkReady(Product product, bool ready = true) { m_Ready[static_cast<int>(product)] = ready; }
    /// Shows a ready product (then it is no longer ready); false when it was not ready.
    bool Show(Product product, std::string_view network, std::string_view operation);

private:
    bool m_Ready[static_cast<int>(Product::Count)] = {};
};

}  // namespace hw
