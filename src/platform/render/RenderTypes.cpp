/*
 * Enters the render components into the type registry, each under a string name and with its
 * direct base type. Renderer is registered before MeshRenderer and LineRenderer, which name it as
 * their base; the others derive directly from Component, BlobShadow and RimLight among them.
 */
#include "platform/render/RenderTypes.h"

#include "platform/engine/TypeRegistry.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/Renderer.h"
#include "platform/render/RimLight.h"

namespace hw {

void RegisterRenderTypes(TypeRegistry& registry) {
    registry.Register<Camera, Component>("Camera");
    registry.Register<Renderer, Component>("Renderer");
    registry.Register<MeshRenderer, Renderer>("MeshRenderer");
    registry.Register<LineRenderer, Renderer>("LineRenderer");
    registry.Register<Light, Component>("Light");
    registry.Register<ParticleEffect, Component>("ParticleEffect");
    registry.Register<BlobShadow, Component>("BlobShadow");
    registry.Register<RimLight, Component>("RimLight");
}

}  // namespace hw
