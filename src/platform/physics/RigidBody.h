#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <LinearMath/btTransform.h>

#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/physics/BodyVelocity.h"
#include "platform/physics/PhysicsProxy.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/TriggerInteraction.h"

class btCompoundShape;
class btRigidBody;

namespace hw {

class Collider;
class PhysicsWorld;

/// How AddForce and AddTorque values act: a force (mass-scaled, over the next step), an acceleration
/// (over the next step, mass ignored), an impulse (mass-scaled, at once) or a velocity change (at once).
enum class ForceMode : std::uint8_t { Force, Acceleration, Impulse, VelocityChange };
enum class RigidBodyInterpolation : std::uint8_t { None, Interpolate, Extrapolate };
enum class CollisionDetectionMode : std::uint8_t {
    Discrete,
    Continuous,
    ContinuousDynamic,
    ContinuousSpeculative
};

HW_ENUM_NAMES(ForceMode, {"Force", ForceMode::Force}, {"Acceleration", ForceMode::Acceleration},
              {"Impulse", ForceMode::Impulse}, {"VelocityChange", ForceMode::VelocityChange});
HW_ENUM_NAMES(RigidBodyInterpolation, {"None", RigidBodyInterpolation::None},
              {"Interpolate", RigidBodyInterpolation::Interpolate},
              {"Extrapolate", RigidBodyInterpolation::Extrapolate});
HW_ENUM_NAMES(CollisionDetectionMode, {"Discrete", CollisionDetectionMode::Discrete},
              {"Continuous", CollisionDetectionMode::Continuous},
              {"ContinuousDynamic", CollisionDetectionMode::ContinuousDynamic},
              {"ContinuousSpeculative", CollisionDetectionMode::ContinuousSpeculative});

/// A body the simulation moves (or, kinematic, one that game code moves and that pushes others). Its
/// shape is every solid collider on its object and below it (down to the next body); its trigger and
/// mesh colliders ride along. The body's pose is its object's transform: the world writes it after
/// each step, and transform writes by game code teleport the body before the next query or step.
///
/// The fields are the body's live state: `velocity` and `angularVelocity` are read back after every
/// step and may be written at any time; the flags and mass take effect at the next step.
class RigidBody final : public Component, public BodyVelocity {
public:
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    /// Off: the body's colliders (triggers included) neither collide nor report contacts; queries
    /// still see them.
    bool detectCollisions = true;
    /// Accepted for content; poses are not interpolated between steps.
    RigidBodyInterpolation interpolation = RigidBodyInterpolation::None;
    /// Any continuous mode turns on Bullet's swept-sphere motion clamping for fast bodies.
    CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;
    Vec3 velocity{0.0f};
    /// Radians per second, world axes.
    Vec3 angularVelocity{0.0f};

    RigidBody();
    ~RigidBody() override;

    /// World-space force. Force and acceleration modes add up until the next step (several calls
    /// between two steps all count); impulse and velocity change act on `velocity` at once.
    /// Kinematic bodies ignore forces.
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vec3 force, ForceMode mode = ForceMode::Force);
    /// World-space torque, in the same four modes; relative torque is in the body's own axes.
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    /// Moves a kinematic body to `position` during the next step, with the velocity that takes it there
    /// (so it pushes what it meets); a dynamic body is placed there. The transform follows at the step.
    void MovePosition(Vec3 position);
    void MoveRotation(Quat rotation);
    Vec3 position() const;
    Quat rotation() const;
    Vec3 bodyVelocity() const override { return velocity; }
    /// Sweeps the body's solid colliders along `direction` up to `maxDistance`, against every
    /// collider its layer collides with (its own colliders excepted); the nearest hit wins.
    bool SweepTest(Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                   TriggerInteraction triggers = TriggerInteraction::Ignore);

    void SetKinematic(bool value) { isKinematic = value; }
    void SetUseGravity(bool value) { useGravity = value; }
    void SetDetectCollisions(bool value);
    void SetVelocity(Vec3 value) { velocity = value; }
    void SetAngularVelocity(Vec3 value) { angularVelocity = value; }
    void SetMass(float value) { mass = value; }

    static void Describe(TypeBuilder<RigidBody>& type);
    void OnActivate() override;
    void OnDeactivate() override;

private:
    friend class PhysicsWorld;
    friend class Collider;
    friend class ContactTracker;
    friend class JointSet;
    friend struct QueryFilter;

    /// A solid collider of the body's shape, placed in the body's frame.
    struct Part {
        Collider* collider;
        btTransform local;
    };
    struct Settings {
        float mass = 0.0f;
        float drag = 0.0f;
        float angularDrag = 0.0f;
        bool useGravity = false;
        bool isKinematic = false;
        bool detectCollisions = true;
        CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;
        bool operator==(const Settings&) const = default;
    };

    Settings CurrentSettings() const;
    /// False (with one warning per body) when `v` is not finite, so a bad value never reaches Bullet.
    bool Finite(const char* operation, Vec3 v);
    float safeMass() const;
    /// The body's frame in the world: its object's position and rotation (no scale).
    btTransform Placement() const;
    /// Where `collider` sits in the body's frame, from the local transforms between them.
    btTransform PartPlacement(const Collider& collider) const;

    PhysicsWorld* m_World = nullptr;  // set while registered
    std::size_t m_WorldIndex = 0;
    PhysicsProxy m_Proxy;
    std::unique_ptr<btRigidBody> m_Body;          // null while the body has no solid collider
    std::unique_ptr<btCompoundShape> m_Compound;  // used when the shape is not a single centred part
    std::vector<Part> m_Parts;
    std::vector<Collider*> m_Riders;  // trigger and mesh colliders moving with the body
    Settings m_Applied;
    bool m_InBulletWorld = false;
    std::uint64_t m_SeenChange = 0;
    int m_SeenLayer = 0;
    Vec3 m_Force{0.0f};
    Vec3 m_Acceleration{0.0f};
    Vec3 m_Torque{0.0f};
    Vec3 m_AngularAcceleration{0.0f};
    bool m_HasMoveTarget = false;
    Vec3 m_MoveTarget{0.0f};
    bool m_HasTurnTarget = false;
    Quat m_TurnTarget = QuatIdentity();
    bool m_WarnedNonFinite = false;
};

}  // namespace hw
