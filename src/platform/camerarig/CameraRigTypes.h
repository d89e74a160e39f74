#pragma once

namespace hw {
class TypeRegistry;
/// Registers VirtualCamera, FreeLookCamera and CameraBrain.
void RegisterCameraRigTypes(TypeRegistry& registry);
}  // namespace hw
