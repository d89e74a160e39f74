#include "platform/camerarig/PerlinNoise.h"

#include <cmath>

namespace hw {
namespace {

// An avalanche hash of a lattice point and a stream: every input bit affects every output bit.
std::uint32_t Hash(std::int64_t lattice, std::uint32_t seed) {
    auto x = static_cast<std::uint32_t>(lattice) ^ (static_cast<std::uint32_t>(lattice >> 32) * 0x85ebca6bu);
    x ^= seed * 0x9e3779b9u;
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

// The lattice point's gradient, uniform in [-1, 1].
float Gradient(std::int64_t lattice, std::uint32_t seed) {
    return static_cast<float>(Hash(lattice, seed) >> 8) * (2.0f / 16777215.0f) - 1.0f;
}

float Fade(float t) {
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

}  // namespace

float PerlinNoise(double x, std::uint32_t seed) {
    const double cell = std::floor(x);
    const auto i = static_cast<std::int64_t>(cell);
    const auto f = static_cast<float>(x - cell);
    const float a = Gradient(i, seed) * f;
    const float b = Gradient(i + 1, seed) * (f - 1.0f);
    // With gradients in [-1, 1] the blend stays within [-0.5, 0.5]; doubling fills [-1, 1].
    return 2.0f * (a + (b - a) * Fade(f));
}

}  // namespace hw
