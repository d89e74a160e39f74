#pragma once

namespace hw {
class TypeRegistry;
/// Registers VirtualCamera, FreeLookCamera, CameraBrain and CameraObstacleAvoider.
void RegisterCameraRigTypes(TypeRegistry& registry);
}  // namespace hw
