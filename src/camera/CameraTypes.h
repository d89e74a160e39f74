#pragma once

namespace hw {

class TypeRegistry;

/// Registers the gameplay camera's components: CameraManager, CameraNoiseShake, CameraShake.
void RegisterCameraTypes(TypeRegistry& registry);

}  // namespace hw
