#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

class ParticleEffect;
class Transform;

/// Dust at the feet only on ground painted dusty: each frame a ray down from `rayStart` reads the
/// vertex colour of the hit triangle's corner nearest the hit; alpha below 0.5 turns the emission on
/// (with the emitter at ground height), otherwise off. Surfaces that are not meshes change nothing.
class FootStepEffect final : public Component {
public:
    Ref<Transform> rayStart;
    Ref<Transform> particleOffset;
    Ref<ParticleEffect> PS;

    static void Describe(TypeBuilder<FootStepEffect>& type);

    void OnFrame() override;
};

}  // namespace hw
