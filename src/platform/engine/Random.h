#pragma once
#include <cstdint>

#include "platform/math/Math.h"

namespace hw {

/// The engine's seeded random source: xoshiro128** seeded through SplitMix64, with every derived
/// value built from integer draws and IEEE arithmetic only, so one seed gives the same sequence on
/// every platform and compiler. Not for anything security-related.
class Random {
public:
    /// The seed of a freshly constructed source (and of Shared() until someone reseeds it).
    static constexpr std::uint64_t kDefaultSeed = 0x486f6c6c6f776963ull;

    Random() { Seed(kDefaultSeed); }
    explicit Random(std::uint64_t seed) { Seed(seed); }

    /// The process-wide source the game draws from; the runner seeds it from --seed.
    static Random& Shared();

    /// Restarts the sequence; equal seeds give equal sequences.
    void Seed(std::uint64_t seed);

    /// Uniform in [0, 1], both ends included (2^24 evenly spaced values).
    float Value();
    /// Uniform in [min, max], both ends included; the arguments may come in either order.
    float Range(float min, float max);
    /// Uniform integer in [min, max), the maximum excluded; min when max <= min. No modulo bias.
    int Range(int min, int max);
    /// Uniform point inside (or on) the unit sphere.
    Vec3 InsideUnitSphere();
    /// Uniform direction: a unit vector.
    Vec3 OnUnitSphere();
    /// Uniform point inside (or on) the unit circle.
    Vec2 InsideUnitCircle();

    /// The next raw 32 bits of the sequence.
    std::uint32_t NextUInt();

private:
    float Signed();  // uniform in [-1, 1]

    std::uint32_t m_State[4];
};

}  // namespace hw
