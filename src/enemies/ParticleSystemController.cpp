/*
 * Polls an effect's whole hierarchy and removes the object once no particles are left. The routine
 * ends after removal, so a deactivated object is checked again only when its next activation
 * starts a new one.
 */
#include "enemies/ParticleSystemController.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/ParticleEffect.h"

namespace hw {
namespace {
// Searches depth first and stops at the first effect that still has particles.
bool HasLiveParticles(const Transform& t) {
    if (const auto* effect = t.sceneObject().GetComponent<ParticleEffect>(); effect && effect->particleCount() > 0)
        return true;
    for (int i = 0; i < t.childCount(); ++i)
        if (HasLiveParticles(*t.GetChild(i))) return true;
    return false;
}
}  // namespace

void ParticleSystemController::Describe(TypeBuilder<ParticleSystemController>& type) {
    type.Field("checkFrequency", &ParticleSystemController::checkFrequency)
        .Field("OnlyDeactivate", &ParticleSystemController::OnlyDeactivate);
}

void ParticleSystemController::OnActivate() { StartRoutine(Check()); }

Routine ParticleSystemController::Check() {
    while (true) {
        // Waiting comes before the first check, so an effect that has not emitted yet is not
        // removed at once.
        co_await Wait(checkFrequency);
        if (HasLiveParticles(transform())) continue;
        if (OnlyDeactivate) sceneObject().SetActive(false);
        else Destroy(sceneObject());
        co_return;
    }
}

}  // namespace hw
