/*
 * Picks the rim light for a renderer by climbing from its transform through the parents.
 */
#include "platform/render/RimLight.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/Renderer.h"

namespace hw {

const RimLight* RimLight::For(const Renderer& renderer) {
    // A disabled rim light does not end the climb, so an enabled one higher up still applies.
    for (const Transform* t = &renderer.transform(); t; t = t->parent())
        if (const RimLight* rim = t->sceneObject().GetComponent<RimLight>(); rim && rim->isActiveAndEnabled())
            return rim;
    return nullptr;
}

void RimLight::Describe(TypeBuilder<RimLight>& type) {
    type.Field("color", &RimLight::color).Field("strength", &RimLight::strength).Field("power", &RimLight::power);
}

}  // namespace hw
