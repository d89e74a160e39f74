#pragma once
#include "platform/engine/FieldTraits.h"
#include "platform/engine/Layers.h"

namespace hw {

class PlayerController;
class Transform;

/// The creatures' one sight test, tuned per creature: range, view cone, height difference and view
/// blockers. Keeps nothing between calls.
struct TargetScanner {
    float heightOffset = 0.0f;
    float detectionRadius = 10.0f;
    float detectionAngle = 270.0f;
    float maxHeightDifference = 1.0f;
    LayerMask viewBlockerLayerMask;

    /// The hero's controller when the detector at `detector` sees it, else null. Tests in order:
    /// a hero exists and is not respawning; (with `useHeightDifference`) the height difference;
    /// horizontal range; the cone; then two sight rays, to the hero's feet along the full radius and
    /// to a point 1.5 m above them, of which one must be clear.
    PlayerController* Detect(const Transform& detector, bool useHeightDifference = true) const;

    static void Describe(RecordBuilder<TargetScanner>& b) {
        b.Field("heightOffset", &TargetScanner::heightOffset)
            .Field("detectionRadius", &TargetScanner::detectionRadius)
            .Field("detectionAngle", &TargetScanner::detectionAngle)
            .Field("maxHeightDifference", &TargetScanner::maxHeightDifference)
            .Field("viewBlockerLayerMask", &TargetScanner::viewBlockerLayerMask);
    }
};

}  // namespace hw
