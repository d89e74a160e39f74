#pragma once
#include <cstdint>
#include <memory>

#include "platform/physics/BodyVelocity.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RaycastHit.h"

namespace hw {

struct QueryFilter;

/// Which sides of the capsule touched something during the last move.
enum class CollisionFlags : std::uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };

constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr bool HasFlag(CollisionFlags flags, CollisionFlags flag) {
    return (static_cast<std::uint8_t>(flags) & static_cast<std::uint8_t>(flag)) != 0;
}

/// A character's upright capsule, moved by game code with collide-and-slide: `Move` stops at solid
/// colliders (triggers are passed through), slides along walls, walks up slopes up to `slopeLimit`,
/// climbs steps up to `stepOffset` while grounded, and keeps `skinWidth` clear of what it touches.
/// It is a collider on its object for queries and contacts: it enters triggers like a body, and
/// simulated bodies collide with it.
class CharacterCapsule final : public Collider, public BodyVelocity {
public:
    float radius = 0.5f;
    /// End to end, caps included; the capsule is at least a sphere.
    float height = 2.0f;
    Vec3 center{0.0f};
    /// Degrees from horizontal; steeper surfaces act as walls.
    float slopeLimit = 45.0f;
    float stepOffset = 0.3f;
    float skinWidth = 0.08f;

    CharacterCapsule();
    ~CharacterCapsule() override;

    ColliderShape shape() const override;

    /// Moves by `motion` (world units) with collision, updating the object's position, the flags and
    /// the grounded state. Has no effect while the capsule is not in the world.
    CollisionFlags Move(Vec3 motion);
    /// Touched ground below during the last move.
    bool isGrounded() const { return HasFlag(m_Flags, CollisionFlags::Below); }
    CollisionFlags collisionFlags() const { return m_Flags; }
    /// The last move's displacement over the time it took.
    Vec3 velocity() const { return m_Velocity; }
    Vec3 bodyVelocity() const override { return m_Velocity; }

    void SetRadius(float value);
    void SetHeight(float value);
    void SetCenter(Vec3 value);

    static void Describe(TypeBuilder<CharacterCapsule>& type);

private:
    /// One attempt at a move from capsule centre `start`, lifting by `lift` first to climb steps.
    /// `steepGround` tells whether it ended standing on a surface steeper than the slope limit.
    Vec3 Attempt(Vec3 start, Vec3 motion, float lift, CollisionFlags& flags, bool& steepGround) const;
    /// Moves the centre straight along `motion`, stopping skinWidth short of the first solid hit.
    bool Sweep(Vec3& position, Vec3 motion, RaycastHit& hit) const;
    /// Sweeps along `motion`, sliding along what it meets; surfaces steeper than the slope limit act as
    /// vertical walls. True when it touched something.
    bool SlideSideways(Vec3& position, Vec3 motion) const;
    /// Sweeps down `distance`, stopping on walkable ground and sliding down steeper ground. True when
    /// it touched something below; `steepGround` tells whether the last ground touched was too steep,
    /// `touchedSteep` whether any was.
    bool SettleDown(Vec3& position, float distance, bool& steepGround, bool& touchedSteep) const;
    /// The up component of the normal of the surface under a contact point, from a short ray down
    /// beside it (an edge touched by the capsule's rounded bottom counts as the flat top it bounds).
    float SurfaceNormalY(const RaycastHit& contact, Vec3 capsuleCenter) const;
    QueryFilter MoveFilter() const;

    CollisionFlags m_Flags = CollisionFlags::None;
    Vec3 m_Velocity{0.0f};
    bool m_WarnedNonFinite = false;
};

}  // namespace hw
