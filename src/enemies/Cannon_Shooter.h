#pragma once
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/math/Math.h"

namespace hw {

class LineRenderer;
class Template;
class TweenPlayer;

/// A showcase cannon: dragging the pointer sideways turns it about its vertical axis (a degree per
/// pixel), Space fires a physics projectile from `spawnPosition` towards `Target_Pos`, and `line`
/// shows the aim from the muzzle to the marker (world-space points).
class Cannon_Shooter final : public Component {
public:
    /// Templates of projectiles with a rigid body; `currentProjectile` picks one.
    std::vector<std::shared_ptr<Template>> projectiles;
    Ref<Transform> spawnPosition;
    /// Never changed by the cannon itself.
    int currentProjectile = 0;
    /// Force applied once, continuous-force mode, along the projectile's forward axis.
    float speed = 500.0f;
    Ref<Transform> Target_Pos;
    Ref<LineRenderer> line;
    /// The firing animation: every tween of this player restarts on a shot.
    Ref<TweenPlayer> cannon_Anim;
    /// Accumulated yaw in degrees.
    float rotVal = 0.0f;

    bool rotating() const { return m_IsRotating; }

    static void Describe(TypeBuilder<Cannon_Shooter>& type);

    void OnFrame() override;

private:
    void Fire();

    Vec3 m_MouseReference{0.0f};
    Vec3 m_MouseOffset{0.0f};
    bool m_IsRotating = false;
    bool m_ReportedBadProjectile = false;
};

}  // namespace hw
