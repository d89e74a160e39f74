#pragma once
#include <optional>

#include "platform/engine/FieldTraits.h"
#include "platform/math/Math.h"

namespace hw {

/// A camera's procedural sway: Perlin noise on three position and three rotation axes. The profile
/// (amplitudes, frequency) is authored; the two gains scale it and are the knobs the game turns
/// every frame (a shake raises them, a settle step lowers them back to idle).
///
/// The noise position advances by frame time × frequency × frequency gain, so changing the
/// frequency gain changes the speed of the sway without making it jump.
struct NoiseChannel {
    /// Camera-local offsets at full strength, in units: x right, y up, z forward.
    Vec3 positionAmplitude{0.0f};
    /// Camera-local turns at full strength, in degrees: x pitch, y yaw, z roll.
    Vec3 rotationAmplitude{2.0f, 2.0f, 1.0f};
    /// Noise cycles per second at frequency gain 1.
    float frequency = 1.0f;
    float amplitudeGain = 1.0f;
    float frequencyGain = 1.0f;

    /// Moves the noise on by `deltaTime` seconds.
    void Advance(float deltaTime);
    /// The sway at the current noise position, already scaled by the amplitude gain.
    void Sample(Vec3& positionOffset, Vec3& rotationOffsetDegrees) const;
    /// Where the noise is, in cycles since the channel was made.
    double phase() const { return m_Phase; }

    static void Describe(RecordBuilder<NoiseChannel>& b) {
        b.Field("positionAmplitude", &NoiseChannel::positionAmplitude)
            .Field("rotationAmplitude", &NoiseChannel::rotationAmplitude)
            .Field("frequency", &NoiseChannel::frequency)
            .Field("amplitudeGain", &NoiseChannel::amplitudeGain)
            .Field("frequencyGain", &NoiseChannel::frequencyGain);
    }

private:
    double m_Phase = 0.0;
};

/// A camera either has a noise channel or not; in content the channel is present when its key is
/// (null or absent: none). The game skips cameras without one.
template <>
struct FieldTraits<std::optional<NoiseChannel>> {
    static bool Read(const Json& j, std::optional<NoiseChannel>& out, LoadContext& ctx,
                     const std::string& path) {
        if (j.is_null()) {
            out.reset();
            return true;
        }
        out.emplace();
        return FieldTraits<NoiseChannel>::Read(j, *out, ctx, path);
    }
    static Json Write(const std::optional<NoiseChannel>& v, const WriteContext& w) {
        return v ? FieldTraits<NoiseChannel>::Write(*v, w) : Json(nullptr);
    }
    static constexpr const char* kName = "noise channel";
};

}  // namespace hw
