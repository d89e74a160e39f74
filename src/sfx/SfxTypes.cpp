#include "sfx/SfxTypes.h"

#include "platform/engine/TypeRegistry.h"
#include "sfx/SimpleFXSynth.h"

namespace hw {

void RegisterSfxTypes(TypeRegistry& registry) {
    registry.Register<SimpleFXSynth, Component>("SimpleFXSynth");
}

}  // namespace hw
