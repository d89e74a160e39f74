/*
 * Decides once, at start, whether the button's object stays active; nothing here shows it again if
 * the connection returns later.
 */
#include "ads/FreeCoinsAdButton.h"

#include "ads/AdvertButtonSettings.h"
#include "platform/engine/Engine.h"
#include "platform/services/Reachability.h"

namespace hw {

void FreeCoinsAdButton::OnStart() {
    if (!AdvertButtonSettings::rewardedFreeCoins) {
        SetEnabled(false);
        sceneObject().SetActive(false);
    } else if (!Reachability::IsOnline()) {
        // Unlike the switched-off case, the component itself stays enabled.
        sceneObject().SetActive(false);
    }
}

}  // namespace hw
