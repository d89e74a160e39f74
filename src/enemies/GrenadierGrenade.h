#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Layers.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/kit/PooledObject.h"
#include "platform/math/Math.h"

namespace hw {

class Collider;
class ParticleEffect;
class RandomAudioPlayer;
class RangeWeapon;
class RigidBody;
class Template;
class VirtualCamera;

/// Which of the arcs that reach a target at the launch speed a grenade flies.
enum class ShotType : std::uint8_t { HIGHEST_SHOT = 0, LOWEST_SPEED = 1, MOST_DIRECT = 2 };

HW_ENUM_NAMES(ShotType, {"HIGHEST_SHOT", ShotType::HIGHEST_SHOT}, {"LOWEST_SPEED", ShotType::LOWEST_SPEED},
              {"MOST_DIRECT", ShotType::MOST_DIRECT});

/// The pooled ballistic projectile a `RangeWeapon` fires: the grenadier's grenade and, extended by
/// `Spit`, the spitter's acid blob. Shot at a point, it leaves at `projectileSpeed` on the chosen arc,
/// flies as a rigid body, detects no collisions for its first kCollisionDelay seconds after the shot,
/// plays its bounce sound on contact and, when a positive fuse runs out, explodes: every damage
/// receiver within `explosionRadius` on `damageMask` takes `damageAmount` (throwing set), the effect
/// plays, and the grenade goes back to its launcher's pool.
///
/// The fuse and the collision delay count from the shot, never while the grenade waits at a muzzle.
/// While a launcher's camera follows the grenade (`Vcam`, set by the launcher when it loads it), every
/// way the grenade leaves play (burst, fuse, return to the pool, destruction) lowers that camera,
/// unless the camera has turned to something else meanwhile.
class GrenadierGrenade : public PooledObject {
public:
    static constexpr float kCollisionDelay = 0.2f;
    /// About the grenade's own right axis, applied once at the shot so it tumbles.
    static constexpr float kTumbleTorque = -5500.0f;
    /// The tumble is held to this many radians per second, so a contact's friction never turns the
    /// spin into a kick.
    static constexpr float kMaxTumble = 7.0f;
    /// Colliders one explosion examines; the buffer is shared by every grenade.
    static constexpr int kExplosionBufferSize = 32;
    static constexpr float kGroundRayLength = 100.0f;
    /// How far above the ground a grounded effect sits.
    static constexpr float kGroundLift = 0.1f;
    /// Elevation (per unit of horizontal direction) of the shot at a target out of reach.
    static constexpr float kOutOfReachRise = 0.7f;
    /// A follow camera's priority while it follows a projectile, and once it lets go.
    static constexpr int kFollowPriority = 12;
    static constexpr int kReleasedPriority = 10;

    ShotType shotType = ShotType::HIGHEST_SHOT;
    /// Launch speed in metres per second.
    float projectileSpeed = 10.0f;
    int damageAmount = 1;
    LayerMask damageMask;
    float explosionRadius = 2.0f;
    /// Above 0: seconds after the shot at which the grenade explodes by itself; 0 or below: never.
    float explosionTimer = 3.0f;
    std::shared_ptr<Template> explosionVFX;
    /// Puts the explosion effect on the "Environment" ground below, turned to its surface.
    bool vfxOnGround = false;
    /// May be absent.
    Ref<RandomAudioPlayer> explosionPlayer;
    Ref<RandomAudioPlayer> bouncePlayer;
    /// The camera following this projectile, handed over by the launcher that loaded it; none once
    /// the projectile let go of it (or handed it on).
    Ref<VirtualCamera> Vcam;

    /// Releases the grenade towards `target`; `shooter` is its launcher (a RangeWeapon), or none.
    void Shot(Vec3 target, Component* shooter) override;
    /// The launch velocity from the current position to `target` for `shotType` and the speed.
    Vec3 GetVelocity(Vec3 target) const;
    /// The launch velocity for any arc, from an offset `d` to the target, gravity `g` and speed `s`.
    static Vec3 LaunchVelocity(Vec3 d, Vec3 g, float s, ShotType type);
    /// Damages the receivers in the radius, plays the sound and the effect, returns to the pool.
    void Explosion();

    float sinceFired() const { return m_SinceFired; }
    bool fired() const { return m_Fired; }
    RangeWeapon* shooter() const;
    RigidBody* body() const;
    /// The grenade's own copy of `explosionVFX` (inactive until its first burst), or nullptr.
    ParticleEffect* vfxInstance() const;
    /// The local scale the grenade was made with: a launcher puts it back on each load, so a scaled
    /// launcher never grows its projectiles from one shot to the next.
    Vec3 authoredScale() const { return m_AuthoredScale; }

    static void Describe(TypeBuilder<GrenadierGrenade>& type);

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnPhysicsStep() override;
    void OnCollision(const Collision& collision) override;

protected:
    /// Lowers `Vcam` to kReleasedPriority when it still looks at this projectile, and forgets it.
    void ReleaseCamera();

private:
    Ref<RangeWeapon> m_Shooter;
    Ref<RigidBody> m_RigidBody;
    Ref<ParticleEffect> m_VFXInstance;
    int m_EnvironmentLayer = -1;  // the mask of the layer "Environment", taken at creation
    float m_SinceFired = 0.0f;
    bool m_Fired = false;
    Vec3 m_AuthoredScale{1.0f};
};

}  // namespace hw
