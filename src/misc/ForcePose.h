#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

/// Copies a pose from one rig onto another of the same build: `Pose()` pairs the two rigs' active
/// transforms in hierarchy order (each rig itself first) and copies local position and rotation
/// from `RigOfPose` to `RigToPose`, as far as the shorter list goes.
class ForcePose final : public Component {
public:
    Ref<Transform> RigOfPose;
    Ref<Transform> RigToPose;

    void Pose();

    static void Describe(TypeBuilder<ForcePose>& type);
};

}  // namespace hw
