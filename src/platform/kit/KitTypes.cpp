#include "platform/kit/KitTypes.h"

#include "platform/engine/TypeRegistry.h"
#include "platform/kit/DamageReceiver.h"
#include "platform/kit/FadeOverlay.h"
#include "platform/kit/RandomAudioPlayer.h"

namespace hw {

void RegisterKitTypes(TypeRegistry& registry) {
    registry.Register<FadeOverlay, Component>("FadeOverlay");
    registry.Register<DamageReceiver, Component>("DamageReceiver");
    registry.Register<RandomAudioPlayer, Component>("RandomAudioPlayer");
}

}  // namespace hw
