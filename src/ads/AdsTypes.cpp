#include "ads/AdsTypes.h"

#include "ads/FreeCoinsAdButton.h"
#include "ads/NativeAdsController.h"
#include "ads/ShowIndieAds.h"
#include "ads/WatchAdToContinue.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/services/DialogPrompt.h"

namespace hw {

void RegisterAdsTypes(TypeRegistry& registry) {
    registry.Register<FreeCoinsAdButton, Component>("FreeCoinsAdButton");
    registry.Register<NativeAdsController, Component>("NativeAdsController");
    registry.Register<ShowIndieAds, Component>("ShowIndieAds");
    registry.Register<WatchAdToContinue, Component>("WatchAdToContinue");
    // The dialog draws in the GUI pass, which only registered types take part in.
    registry.Register<DialogPrompt, Component>("DialogPrompt");
}

}  // namespace hw
