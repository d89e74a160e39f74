#include "platform/camerarig/NoiseChannel.h"

#include "platform/camerarig/PerlinNoise.h"

namespace hw {
namespace {
// One independent noise stream per axis, the same for every channel, so that channels blended
// together (the free-look's rigs) sway in step instead of cancelling out.
constexpr std::uint32_t kPositionSeeds[3] = {11u, 12u, 13u};
constexpr std::uint32_t kRotationSeeds[3] = {21u, 22u, 23u};
// Gradient noise is 0 at every whole position; shifting each axis keeps them from all passing
// through rest at the same moment once per cycle.
constexpr double kPositionShift[3] = {0.0, 0.29, 0.58};
constexpr double kRotationShift[3] = {0.13, 0.42, 0.71};
}  // namespace

void NoiseChannel::Advance(float deltaTime) {
    m_Phase +=
        static_cast<double>(deltaTime) * static_cast<double>(frequency) * static_cast<double>(frequencyGain);
}

void NoiseChannel::Sample(Vec3& positionOffset, Vec3& rotationOffsetDegrees) const {
    for (int axis = 0; axis < 3; ++axis) {
        positionOffset[axis] = PerlinNoise(m_Phase + kPositionShift[axis], kPositionSeeds[axis]) *
                               positionAmplitude[axis] * amplitudeGain;
        rotationOffsetDegrees[axis] = PerlinNoise(m_Phase + kRotationShift[axis], kRotationSeeds[axis]) *
                                      rotationAmplitude[axis] * amplitudeGain;
    }
}

}  // namespace hw
