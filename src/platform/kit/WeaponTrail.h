#pragma once
#include <array>
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/math/Math.h"
#include "platform/render/Material.h"

namespace hw {

/// The swing trail of a weapon: while drawing, it records each frame the segment from its object's
/// position to `tipOffset` (in the object's space) and keeps those of the last `trailTime` seconds;
/// stopped smoothly, it keeps that shape and fades it out as a whole. The renderer draws the kept
/// segments with `material` at `opacity()`; switching the component off clears the trail.
class WeaponTrail final : public Component {
public:
    static constexpr std::size_t kMaxSegments = 64;

    std::shared_ptr<Material> material;
    Vec3 tipOffset{0.0f, 1.0f, 0.0f};
    /// Seconds of movement the trail shows.
    float trailTime = 0.25f;

    /// Starts drawing at full opacity, discarding an old trail.
    void Activate();
    /// Stops recording and fades the trail out over `fadeTime` seconds of game time (at once for 0).
    void StopSmoothly(float fadeTime);
    void SetMaterial(std::shared_ptr<Material> newMaterial) { material = std::move(newMaterial); }

    bool drawing() const { return m_Drawing; }
    bool fading() const { return m_FadeTime > 0.0f; }
    float opacity() const { return m_Opacity; }

    struct Segment {
        Vec3 base;
        Vec3 tip;
        float age;
    };
    /// The kept segments, oldest first.
    int segmentCount() const { return m_Count; }
    const Segment& segment(int i) const {
        return m_Segments[(m_First + static_cast<std::size_t>(i)) % kMaxSegments];
    }

    static void Describe(TypeBuilder<WeaponTrail>& type);

    void OnDeactivate() override;
    void OnFrame() override;

private:
    void Clear();

    std::array<Segment, kMaxSegments> m_Segments{};
    std::size_t m_First = 0;
    int m_Count = 0;
    bool m_Drawing = false;
    float m_Opacity = 0.0f;
    float m_FadeTime = 0.0f;  // > 0 while fading out
};

}  // namespace hw
