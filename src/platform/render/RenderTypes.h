#pragma once

namespace hw {
class TypeRegistry;
/// Registers the render components: Camera, Renderer (abstract), MeshRenderer, LineRenderer, Light
/// and ParticleEffect.
void RegisterRenderTypes(TypeRegistry& registry);
}  // namespace hw
