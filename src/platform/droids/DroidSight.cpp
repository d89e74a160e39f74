/*
 * Keeps track of the player and works out whether the droid can see it. Each frame Look first lets
 * FindPlayer refresh the cached player, collider and velocity source, then tests distance, view
 * cone and line of sight in that order, leaving the ray for last. The const queries read this
 * cached state without searching, so their answers are as fresh as the last Look.
 */
#include "platform/droids/DroidSight.h"

#include "platform/droids/DroidBrain.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/physics/BodyVelocity.h"
#include "platform/physics/CharacterCapsule.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace hw {
namespace {
constexpr float kSearchInterval = 0.5f;
constexpr float kTiny = 1e-5f;

/// The droid whose colliders never block its own view: the nearest ancestor with a brain, else
/// the nearest with a rigid body, else the sight's own object.
const Transform& DroidRoot(const Transform& sight) {
    if (const DroidBrain* brain = sight.sceneObject().GetComponentInParent<DroidBrain>()) return brain->transform();
    if (const RigidBody* body = sight.sceneObject().GetComponentInParent<RigidBody>()) return body->transform();
    return sight;
}
}  // namespace

void DroidSight::Describe(TypeBuilder<DroidSight>& type) {
    type.Field("sightPoint", &DroidSight::sightPoint)
        .Field("viewDistance", &DroidSight::viewDistance)
        .Field("fieldOfView", &DroidSight::fieldOfView)
        .Field("blockerLayers", &DroidSight::blockerLayers)
        .Field("playerTag", &DroidSight::playerTag);
    type.State("playerVisible", [](const DroidSight& s) { return s.playerVisible(); });
}

void DroidSight::OnActivate() {
    // Drops any wait left from an earlier activation, so the first look may search at once.
    m_NextSearch = 0.0f;
}

void DroidSight::OnFrame() {
    Look();
}

void DroidSight::FindPlayer() {
    if (m_Player) {
        // The player's components may change under it (a capsule switched for another).
        if (!m_Collider || !m_Velocity) {
            SceneObject& p = m_Player->sceneObject();
            if (!m_Collider) {
                Collider* c = p.GetComponent<CharacterCapsule>();
                m_Collider = c ? c : p.GetComponent<Collider>();
            }
            if (!m_Velocity) {
                m_VelocitySource = nullptr;
                Component* source = p.GetComponent<CharacterCapsule>();
                if (!source) source = p.GetComponent<RigidBody>();
                if (!source)
                    for (Component* c : p.components())
                        if (dynamic_cast<BodyVelocity*>(c)) {
                            source = c;
                            break;
                        }
                // The handle can tell when the component is gone, which the raw interface pointer
                // cannot. The two are set together, and playerVelocity checks the handle before it
                // uses the pointer.
                m_Velocity = source;
                if (source) m_VelocitySource = dynamic_cast<BodyVelocity*>(source);
            }
        }
        return;
    }
    // Cleared before the wait below, so nothing of the old player is used while no new one is
    // found.
    m_Collider.Reset();
    m_Velocity.Reset();
    m_VelocitySource = nullptr;
    const float now = Time::time();
    if (now < m_NextSearch) return;
    // Set before the search, so a failed one waits too: a miss at 3.0 s means no new try before
    // 3.5 s.
    m_NextSearch = now + kSearchInterval;
    SceneObject* found = Engine::Current().FindWithTag(playerTag);
    if (!found) return;
    m_Player = &found->transform();
    // Now that m_Player is set, the second call takes the branch above and fills in the collider
    // and velocity, so the recursion goes one level deep.
    FindPlayer();
}

Transform* DroidSight::player() const {
    return m_Player.get();
}

Collider* DroidSight::playerCollider() const {
    return m_Collider.get();
}

Vec3 DroidSight::eyePosition() const {
    const Transform* eye = sightPoint.get();
    return eye ? eye->position() : transform().position();
}

Vec3 DroidSight::AimPoint() const {
    // A collider that is not in the world is passed over in favour of the player's own position.
    if (const Collider* c = m_Collider.get(); c && c->inWorld()) return c->bounds().center;
    const Transform* p = m_Player.get();
    return p ? p->position() : eyePosition();
}

Vec3 DroidSight::playerDirection() const {
    if (!m_Player) return Vec3(0.0f);
    return AimPoint() - eyePosition();
}

Vec3 DroidSight::playerVelocity() const {
    if (!m_Velocity || !m_VelocitySource) return Vec3(0.0f);
    return m_VelocitySource->bodyVelocity();
}

Vec3 DroidSight::nearestDirection(float distance) const {
    const Vec3 direction = playerDirection();
    const Vec3 flat(direction.x, 0.0f, direction.z);
    const float flatLength = Magnitude(flat);
    if (flatLength < kTiny) return direction;
    // For a direction of (3, -2, 4) and a distance of 1, the flat length is 5 and the result is
    // (2.4, -2, 3.2), whose flat length is 4. The height is kept. A distance beyond the flat
    // length turns the horizontal part round, away from the player.
    return direction - flat * (distance / flatLength);
}

void DroidSight::Look() {
    FindPlayer();
    // Every early return below therefore means "not seen".
    m_Visible = false;
    const Transform* target = m_Player.get();
    if (!target) return;
    const Vec3 eye = eyePosition();
    const Vec3 toPlayer = AimPoint() - eye;
    const float distance = Magnitude(toPlayer);
    if (distance > viewDistance) return;
    if (distance < kTiny) {
        m_Visible = true;  // the eye is at the aim point: nothing can be in between
        return;
    }
    if (fieldOfView < 360.0f) {
        const Transform& eyeTransform = sightPoint ? *sightPoint : transform();
        // The angle is taken from the axis, so a field of 90 allows 45 degrees to each side.
        if (Angle(eyeTransform.forward(), toPlayer) > fieldOfView * 0.5f) return;
    }
    QueryFilter filter;
    filter.layerMask = blockerLayers.value;
    filter.hitTriggers = false;
    filter.excludeHierarchy = &DroidRoot(transform());
    RaycastHit hit;
    if (!PhysicsWorld::Current().RaycastWith(eye, toPlayer / distance, distance, filter, hit)) {
        m_Visible = true;
        return;
    }
    // The ray may end on the player's own collider, which counts as seen; a first hit on anything
    // else blocks the view.
    m_Visible = hit.collider && hit.collider->transform().IsChildOf(*target);
}

}  // namespace hw
