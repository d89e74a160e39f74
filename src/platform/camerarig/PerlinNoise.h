#pragma once
#include <cstdint>

namespace hw {

/// One-dimensional gradient (Perlin) noise: smooth (continuous first and second derivatives), 0 at
/// every whole number, within [-1, 1]. Each `seed` gives an independent stream; equal arguments give
/// equal values on every platform. The position is a double so hours of running keep full detail.
float PerlinNoise(double x, std::uint32_t seed);

}  // namespace hw
