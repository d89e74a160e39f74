/*
 * Registers six camera components, each under a string equal to its class name, and installs
 * CameraShake::Shake as the shake-request listener, so a raised request reaches every listed
 * shaker. The slot holds one function pointer, so a later Listen call replaces this one.
 */
#include "camera/CameraTypes.h"

#include "camera/CameraFocus.h"
#include "camera/CameraManager.h"
#include "camera/CameraNoiseShake.h"
#include "camera/CameraShake.h"
#include "camera/LayerCullDistances.h"
#include "camera/SkyCamera.h"
#include "common/ShakeRequests.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

void RegisterCameraTypes(TypeRegistry& registry) {
    registry.Register<CameraManager, Component>("CameraManager");
    registry.Register<CameraNoiseShake, Component>("CameraNoiseShake");
    registry.Register<CameraShake, Component>("CameraShake");
    registry.Register<CameraFocus, Component>("CameraFocus");
    registry.Register<LayerCullDistances, Component>("LayerCullDistances");
    registry.Register<SkyCamera, Component>("SkyCamera");
    // Gameplay below the camera folder asks for shakes through this slot (the hero's hits).
    ShakeRequests::Listen(&CameraShake::Shake);
}

}  // namespace hw
