/*
 * Makes the rig's component types known to the type registry under their content names.
 * FreeLookCamera also passes its C++ base, whose fields its own Describe leaves out.
 */
#include "platform/camerarig/CameraRigTypes.h"

#include "platform/camerarig/CameraBrain.h"
#include "platform/camerarig/CameraObstacleAvoider.h"
#include "platform/camerarig/FreeLookCamera.h"
#include "platform/camerarig/VirtualCamera.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

void RegisterCameraRigTypes(TypeRegistry& registry) {
    registry.Register<VirtualCamera>("VirtualCamera");
    registry.Register<FreeLookCamera, VirtualCamera>("FreeLookCamera");
    registry.Register<CameraBrain>("CameraBrain");
    registry.Register<CameraObstacleAvoider>("CameraObstacleAvoider");
}

}  // namespace hw
