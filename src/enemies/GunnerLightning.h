#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/math/Math.h"

namespace hw {

class LineRenderer;

/// A crackling bolt from the component's position to `end`, drawn by the line renderer on the same
/// object in its local space and redrawn with fresh random kinks every `updateInterval` seconds of
/// game time. The redraw clock advances by exactly one interval per redraw, so a bolt that starts
/// late redraws every frame until its clock has caught up with the game's.
class GunnerLightning final : public Component {
public:
    /// The fewest points a bolt can have: its two ends.
    static constexpr int kMinPointCount = 2;

    Ref<LineRenderer> LR;
    Ref<Transform> end;
    float updateInterval = 0.5f;
    float updateTime = 0.0f;
    /// Points of the bolt, both ends included; fewer than two are read as two.
    int pointCount = 10;
    /// Largest random displacement of an inner point, per axis, in metres.
    float randomOffset = 0.5f;
    std::vector<Vec3> points;

    static void Describe(TypeBuilder<GunnerLightning>& type);

    void OnStart() override;
    void OnFrame() override;

private:
    /// Draws the bolt with new kinks and moves the clock on by one interval.
    void Redraw();
    /// pointCount clamped to the fewest a bolt can have, reported once.
    int UsablePointCount();

    bool m_ReportedPointCount = false;
    bool m_ReportedMissingParts = false;
};

}  // namespace hw
