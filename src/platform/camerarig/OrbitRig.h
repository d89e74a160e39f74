#pragma once
#include <optional>

#include "platform/camerarig/NoiseChannel.h"
#include "platform/engine/FieldTraits.h"

namespace hw {

/// One of the free-look camera's three orbits: a circle of `radius` around the follow target,
/// `height` above it, with an optional noise channel.
struct OrbitRig {
    float height = 2.5f;
    float radius = 3.0f;
    std::optional<NoiseChannel> noise;

    /// The noise channel, or nullptr when the rig has none.
    NoiseChannel* noiseChannel() { return noise ? &*noise : nullptr; }

    static void Describe(RecordBuilder<OrbitRig>& b) {
        b.Field("height", &OrbitRig::height)
            .Field("radius", &OrbitRig::radius)
            .Field("noise", &OrbitRig::noise);
    }
};

}  // namespace hw
