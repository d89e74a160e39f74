/*
 * Keeps a light in the RenderWorld's list while it is active and registers its content fields by
 * name.
 */
#include "platform/render/Light.h"

#include "platform/engine/Engine.h"
#include "platform/render/RenderWorld.h"

namespace hw {

void Light::OnActivate() {
    RenderWorld::Current().lights().Add(this, m_ListIndex);
}

void Light::OnDeactivate() {
    // With no RenderWorld to be found there is no list to leave, so nothing happens.
    if (auto* world = Engine::Current().FindSystem<RenderWorld>()) world->lights().Remove(m_ListIndex);
}

void Light::Describe(TypeBuilder<Light>& type) {
    type.Field("lightType", &Light::lightType)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("bounceIntensity", &Light::bounceIntensity)
        .Field("range", &Light::range)
        .Field("spotAngle", &Light::spotAngle);
}

}  // namespace hw
