#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

class Cannon_Shooter;
class ProjectileArc;

/// Shows where the cannon's next shot comes down: each frame, after the cannon has turned, it
/// hands `arc` the flight of a projectile launched from the muzzle straight at the aim marker with
/// the cannon's force, drawn up to where the flight falls back to the marker's height. The shot
/// counts as valid when it comes down within `tolerance` metres of the marker.
class CannonArcAimer final : public Component {
public:
    Ref<Cannon_Shooter> cannon;
    Ref<ProjectileArc> arc;
    /// Mass of the cannon's projectiles: the launch speed is the force of one physics step over it.
    float projectileMass = 1.0f;
    float tolerance = 1.5f;

    /// The launch speed, angle, horizontal distance to the marker and distance of the landing (at
    /// the marker's height; the marker's distance when the flight never comes back down to it).
    struct Shot {
        float speed = 0.0f;
        float angle = 0.0f;
        float markerDistance = 0.0f;
        float landingDistance = 0.0f;
        bool comesDown = false;
    };
    Shot Predict() const;

    static void Describe(TypeBuilder<CannonArcAimer>& type);

    void OnLateFrame() override;
};

}  // namespace hw
