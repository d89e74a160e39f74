/*
 * Copies a pose between two rigs by matching their transforms by position in the lists, not by
 * name.
 */
#include "misc/ForcePose.h"

#include <algorithm>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace hw {

void ForcePose::Describe(TypeBuilder<ForcePose>& type) {
    type.Field("RigOfPose", &ForcePose::RigOfPose).Field("RigToPose", &ForcePose::RigToPose);
    type.Op("Pose", &ForcePose::Pose);
}

void ForcePose::Pose() {
    if (!RigOfPose || !RigToPose) {
        Log::Warning("ForcePose on " + sceneObject().path() + ": " + (RigOfPose ? "RigToPose" : "RigOfPose") +
                     " is not set");
        return;
    }
    std::vector<Transform*> from, to;
    RigOfPose->sceneObject().GetComponentsInChildren(from);
    RigToPose->sceneObject().GetComponentsInChildren(to);
    // Rigs of 20 and 18 transforms copy the first 18 pairs. An extra or inactive transform in one
    // rig shifts every later pair. Scale is left as it is.
    for (std::size_t i = 0; i < std::min(from.size(), to.size()); ++i) {
        to[i]->SetLocalPosition(from[i]->localPosition());
        to[i]->SetLocalRotation(from[i]->localRotation());
    }
}

}  // namespace hw
