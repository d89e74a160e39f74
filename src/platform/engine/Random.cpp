#include "platform/engine/Random.h"

namespace hw {

namespace {

std::uint32_t RotateLeft(std::uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

std::uint64_t SplitMix64(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

}  // namespace

Random& Random::Shared() {
    static Random shared;
    return shared;
}

void Random::Seed(std::uint64_t seed) {
    // SplitMix64 spreads any seed, zero included, over the whole state; xoshiro's all-zero state
    // (its one fixed point) cannot come out of two successive SplitMix64 outputs.
    std::uint64_t mix = seed;
    const std::uint64_t first = SplitMix64(mix);
    const std::uint64_t second = SplitMix64(mix);
    m_State[0] = static_cast<std::uint32_t>(first);
    m_State[1] = static_cast<std::uint32_t>(first >> 32);
    m_State[2] = static_cast<std::uint32_t>(second);
    m_State[3] = static_cast<std::uint32_t>(second >> 32);
}

std::uint32_t Random::NextUInt() {
    const std::uint32_t result = RotateLeft(m_State[1] * 5u, 7) * 9u;
    const std::uint32_t shifted = m_State[1] << 9;
    m_State[2] ^= m_State[0];
    m_State[3] ^= m_State[1];
    m_State[1] ^= m_State[2];
    m_State[0] ^= m_State[3];
    m_State[2] ^= shifted;
    m_State[3] = RotateLeft(m_State[3], 11);
    return result;
}

float Random::Value() {
    // The top 24 bits fit a float exactly; dividing by 2^24 - 1 reaches 1 itself.
    return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

float Random::Range(float min, float max) {
    const float u = Value();
    const float value = min * (1.0f - u) + max * u;
    // Rounding in the blend may step an ulp outside the range.
    const float lo = min < max ? min : max;
    const float hi = min < max ? max : min;
    return Clamp(value, lo, hi);
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    const std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
    // Lemire's multiply-and-reject: unbiased, and usually a single draw.
    std::uint64_t product = static_cast<std::uint64_t>(NextUInt()) * span;
    std::uint32_t low = static_cast<std::uint32_t>(product);
    if (low < span) {
        const std::uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            product = static_cast<std::uint64_t>(NextUInt()) * span;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(product >> 32));
}

float Random::Signed() {
    return Value() * 2.0f - 1.0f;
}

Vec3 Random::InsideUnitSphere() {
    // Rejection from the cube keeps the result exact and portable (no cube roots or trig).
    for (;;) {
        const Vec3 p(Signed(), Signed(), Signed());
        if (SqrMagnitude(p) <= 1.0f) return p;
    }
}

Vec3 Random::OnUnitSphere() {
    for (;;) {
        const Vec3 p(Signed(), Signed(), Signed());
        const float sqrLength = SqrMagnitude(p);
        // Points near the centre would lose precision when scaled up to unit length.
        if (sqrLength <= 1.0f && sqrLength > 1e-4f) return p / std::sqrt(sqrLength);
    }
}

Vec2 Random::InsideUnitCircle() {
    for (;;) {
        const Vec2 p(Signed(), Signed());
        if (SqrMagnitude(p) <= 1.0f) return p;
    }
}

}  // namespace hw
