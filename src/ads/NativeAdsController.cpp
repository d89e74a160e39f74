/*
 * Ties one advert to the component's active period, loading it on activation and destroying it on
 * deactivation through the shared holder, and registers by name an operation that loads another
 * scene.
 */
#include "ads/NativeAdsController.h"

#include "platform/engine/Engine.h"
#include "platform/scene/SceneLoader.h"
#include "platform/services/NativeAdvertHolder.h"

namespace hw {

void NativeAdsController::Describe(TypeBuilder<NativeAdsController>& type) {
    type.Op("NextScene", &NativeAdsController::NextScene);
}

void NativeAdsController::OnActivate() {
    NativeAdvertHolder::Current().LoadAdvert();
}

void NativeAdsController::OnDeactivate() {
    NativeAdvertHolder::Current().DestroyAdvert();
}

void NativeAdsController::NextScene() {
    Engine::Current().GetSystem<SceneLoader>().LoadScene(kNextScene);
}

}  // namespace hw
