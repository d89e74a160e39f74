#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Layers.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/math/Math.h"

namespace hw {

class BodyVelocity;
class Collider;
class Transform;

/// A droid's eyes: where the player is, how fast it moves and whether the droid can see it. The
/// player is the first object tagged `playerTag`; its aim point is the centre of the bounds of the
/// collider on that object, and its velocity comes from the BodyVelocity on it (the hero's
/// character capsule is preferred over a rigid body there, since a capsule-driven hero's kinematic
/// body reports no motion). Visibility is worked out once per frame: the player within
/// `viewDistance` of the sight point, inside `fieldOfView`, with nothing on `blockerLayers` between.
class DroidSight final : public Component {
public:
    /// The eye; the sight's own transform when unset.
    Ref<Transform> sightPoint;
    float viewDistance = 20.0f;
    /// Full cone angle in degrees about the eye's forward axis; 360 sees all round.
    float fieldOfView = 360.0f;
    /// Layers that block the view (triggers never do).
    LayerMask blockerLayers{Layers::kDefaultRaycastLayers};
    std::string playerTag = "Player";

    /// From the sight point to the centre of the player's collider bounds, not normalised; zero
    /// when there is no player.
    Vec3 playerDirection() const;
    /// The player's body velocity (zero when it has none or there is no player).
    Vec3 playerVelocity() const;
    /// Seen in this frame's look (see the class comment); false without a player.
    bool playerVisible() const { return m_Visible; }
    /// The player direction shortened by `distance` along its horizontal direction: the way to a
    /// point `distance` short of the player, measured on the ground plane. A player straight above
    /// or below has no horizontal direction; the player direction is returned as it is.
    Vec3 nearestDirection(float distance) const;
    /// The player's transform, or null.
    Transform* player() const;
    Collider* playerCollider() const;
    /// The eye's world position.
    Vec3 eyePosition() const;

    /// Looks again now (the frame hook does this once per frame).
    void Look();

    static void Describe(TypeBuilder<DroidSight>& type);
    void OnActivate() override;
    void OnFrame() override;

private:
    /// Finds the player when the last one is gone; retried at most twice a second while none exists,
    /// so droids in a scene without a hero do not walk the scene every frame.
    void FindPlayer();
    Vec3 AimPoint() const;

    Ref<Transform> m_Player;
    Ref<Collider> m_Collider;
    Ref<Component> m_Velocity;  // the component behind m_VelocitySource, to know when it dies
    const BodyVelocity* m_VelocitySource = nullptr;
    float m_NextSearch = 0.0f;
    bool m_Visible = false;
};

}  // namespace hw
