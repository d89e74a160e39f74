/*
 * Reads the advert-to-continue setting once, in OnStart(), and switches the component and its
 * object off when it is false; a later change of the setting is not noticed here.
 */
#include "ads/WatchAdToContinue.h"

#include "ads/AdvertButtonSettings.h"
#include "platform/engine/Engine.h"

namespace hw {

void WatchAdToContinue::Describe(TypeBuilder<WatchAdToContinue>& type) {
    type.Field("content", &WatchAdToContinue::content)
        .Field("counter", &WatchAdToContinue::counter)
        .Field("counterText", &WatchAdToContinue::counterText);
}

void WatchAdToContinue::OnStart() {
    if (!AdvertButtonSettings::adToContinue) {
        SetEnabled(false);
        sceneObject().SetActive(false);
    }
}

}  // namespace hw
