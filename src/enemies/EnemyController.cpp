/*
 * Moves a creature by one of three sources: an external force, its path agent or the root motion
 * of its animation. OnActivate caches the agent, animator and body that the other methods use.
 * OnPhysicsStep applies the external force, while OnRootMotion handles the other two and stands
 * aside as long as a force is active. Moves made through the body, by force or by root motion,
 * first pass Blocked; moves that follow the agent do not.
 */
#include "enemies/EnemyController.h"

#include <algorithm>
#include <array>

#include "platform/animation/StateMachine.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/navigation/PathAgent.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "player/PlayerInput.h"

namespace hw {
namespace {
/// Whether `collider` belongs to the creature rooted at `self` (its own parts never block it).
bool OwnPart(const Collider* collider, const SceneObject& self) {
    // Climbs from the collider towards the scene root. A null collider skips the loop and counts
    // as foreign.
    for (const Transform* t = collider ? &collider->transform() : nullptr; t; t = t->parent())
        if (&t->sceneObject() == &self) return true;
    return false;
}
}  // namespace

void EnemyController::Describe(TypeBuilder<EnemyController>& type) {
    type.Field("interpolateTurning", &EnemyController::interpolateTurning)
        .Field("applyAnimationRotation", &EnemyController::applyAnimationRotation)
        .Field("State", &EnemyController::State)
        .Field("RunSpeed", &EnemyController::RunSpeed)
        .Field("WalkSpeed", &EnemyController::WalkSpeed)
        .Field("temp", &EnemyController::temp);
    type.Op("SetTarget", &EnemyController::SetTarget)
        .Op("SetFollowPathAgent", &EnemyController::SetFollowPathAgent)
        .Op("AddForce", &EnemyController::AddForceOp)
        .Op("ClearForce", &EnemyController::ClearForce)
        .Op("SetForward", &EnemyController::SetForward);
    type.State("grounded", [](const EnemyController& c) { return c.m_Grounded; });
    type.State("followPathAgent", [](const EnemyController& c) { return c.m_FollowPathAgent; });
    type.State("underExternalForce", [](const EnemyController& c) { return c.m_UnderExternalForce; });
}

bool EnemyController::Blocked(Vec3 movement) const {
    const float length = glm::length(movement);
    RigidBody* body = m_Rigidbody.get();
    // A zero move counts as blocked, which also keeps the division below from dividing by zero.
    // Callers then just skip the move.
    if (!body || length <= 0.0f) return true;
    const Vec3 direction = movement / length;
    RaycastHit hit;
    if (body->SweepTest(direction, hit, length)) return true;
    // The body sweep misses what the creature already touches, so a second lunge from a standstill
    // against the hero would walk into it: its round parts are cast again, reporting what they
    // touch at the start, which blocks only a move toward it.
    std::array<RaycastHit, 8> hits;
    // Built from the creature's own layer, so the casts see only layers it collides with.
    const std::uint32_t mask = Layers::CollisionMask(sceneObject().layer());
    // Only spheres on the creature's root object are cast, not those on its children.
    for (Component* c : sceneObject().components()) {
        const auto* sphere = dynamic_cast<const SphereCollider*>(c);
        if (!sphere || sphere->isTrigger || !sphere->enabled()) continue;
        // A sphere cannot stretch, so the largest absolute axis scale applies: radius 0.5 under
        // scale (1, 2, -3) becomes 1.5.
        const Vec3 scale = glm::abs(transform().lossyScale());
        const float radius = sphere->radius * std::max(scale.x, std::max(scale.y, scale.z));
        const Vec3 centre = transform().TransformPoint(sphere->center);
        const int n = Physics::SphereCastAll(centre, radius, direction, hits, length, mask, TriggerInteraction::Ignore);
        for (int i = 0; i < n; ++i) {
            const RaycastHit& h = hits[static_cast<std::size_t>(i)];
            if (OwnPart(h.collider, sceneObject())) continue;
            // A positive distance means an obstacle ahead within the move. At zero the sphere
            // already touches it, and the side decides: moving along +x, a centre 0.4 ahead gives
            // 0.4 and blocks, one 0.4 behind gives -0.4 and lets the creature back away.
            if (h.distance > 0.0f) return true;
            if (glm::dot(h.collider->bounds().center - centre, direction) > 0.0f) return true;
        }
    }
    return false;
}

StateMachine* EnemyController::animator() const { return m_Animator.get(); }
PathAgent* EnemyController::pathAgent() const { return m_PathAgent.get(); }

void EnemyController::OnActivate() {
    m_PathAgent = Ref<PathAgent>(GetComponent<PathAgent>());
    m_Animator = Ref<StateMachine>(GetComponent<StateMachine>());
    if (StateMachine* m = m_Animator.get()) m->updateMode = AnimationUpdateMode::AnimatePhysics;
    // The agent only plans; OnRootMotion copies its nextPosition to the transform.
    if (PathAgent* a = m_PathAgent.get()) a->updatePosition = false;
    RigidBody* body = sceneObject().GetComponentInChildren<RigidBody>(true);
    // Adding a missing body gives the movement code something to sweep and move.
    if (!body) body = sceneObject().AddComponent<RigidBody>();
    // A kinematic body is not moved by forces or gravity, so OnPhysicsStep integrates both by
    // hand.
    body->isKinematic = true;
    body->useGravity = false;
    body->interpolation = RigidBodyInterpolation::Interpolate;
    m_Rigidbody = Ref<RigidBody>(body);
    m_FollowPathAgent = true;
}

void EnemyController::OnPhysicsStep() {
    if (StateMachine* m = m_Animator.get()) {
        PlayerInput* input = PlayerInput::Instance().get();
        // Animation freezes while the player lacks control or no input exists, and root motion
        // stops with it.
        m->speed = input && input->HaveControl() ? 1.0f : 0.0f;
    }

    const Vec3 position = transform().position();
    // The ray starts half its length above the feet, so a length of 1 reaches 0.5 below them.
    m_Grounded = Physics::Raycast(position + Vec3Up() * (k_GroundedRayDistance * 0.5f), Vec3Down(),
                                  k_GroundedRayDistance, Layers::kAllLayers, TriggerInteraction::Ignore);

    if (m_UnderExternalForce) {
        const float dt = Time::deltaTime();
        // The force acts as a velocity. With gravity -10 and a 0.02 s step, an upward 5 becomes
        // 4.8 and moves the body 0.096. A blocked step is dropped whole, but gravity keeps
        // accumulating.
        if (m_ExternalForceAddGravity) m_ExternalForce += Physics::gravity() * dt;
        const Vec3 movement = m_ExternalForce * dt;
        RigidBody* body = m_Rigidbody.get();
        if (body && !Blocked(movement)) body->MovePosition(body->position() + movement);
        PathAgent* agent = m_PathAgent.get();
        // AddForce disables the agent, so this warp takes effect only if something has enabled it
        // again meanwhile.
        if (agent && agent->isActiveAndEnabled() && body) agent->Warp(body->position());
    }
}

void EnemyController::OnRootMotion() {
    if (m_UnderExternalForce) return;
    if (m_FollowPathAgent) {
        if (PathAgent* agent = m_PathAgent.get()) {
            // Rewritten on each root motion call, so a speed set on the agent elsewhere does not
            // last.
            agent->speed = temp;
            transform().SetPosition(agent->nextPosition());
        }
    } else if (RigidBody* body = m_Rigidbody.get()) {
        const Vec3 delta = deltaPosition();
        if (!Blocked(delta)) body->MovePosition(body->position() + delta);
    }
    // Applied on top of either kind of movement, but not during an external force, which returned
    // above.
    if (applyAnimationRotation)
        if (StateMachine* m = m_Animator.get()) transform().SetForward(Rotate(m->deltaRotation(), transform().forward()));
}

Vec3 EnemyController::deltaPosition() const {
    const StateMachine* m = m_Animator.get();
    if (!m) return Vec3(0.0f);
    Vec3 delta = m->deltaPosition();
    // Exact, case-sensitive matches; in any other state the animation's own step is used unscaled.
    if (State == "Run") delta *= RunSpeed;
    else if (State == "Walk") delta *= WalkSpeed;
    return delta;
}

void EnemyController::SetTarget(Vec3 position) {
    if (PathAgent* agent = m_PathAgent.get()) agent->SetDestination(position);
}

void EnemyController::SetFollowPathAgent(bool follow) {
    PathAgent* agent = m_PathAgent.get();
    if (agent) {
        // The path is cleared while the agent is still enabled, before the last line switches it
        // off.
        if (!follow && agent->enabled()) agent->ResetPath();
        else if (follow && !agent->enabled()) {
            // Enabling puts it back on the crowd where the body now stands.
            agent->SetEnabled(true);
        }
    }
    m_FollowPathAgent = follow;
    if (agent) agent->SetEnabled(follow);
}

// A new force replaces the old one instead of adding to it, and lasts until ClearForce. The
// agent's path is dropped before the agent is disabled.
void EnemyController::AddForce(Vec3 force, bool useGravity) {
    PathAgent* agent = m_PathAgent.get();
    if (agent && agent->enabled()) agent->ResetPath();
    m_ExternalForce = force;
    if (agent) agent->SetEnabled(false);
    m_UnderExternalForce = true;
    m_ExternalForceAddGravity = useGravity;
}

// The agent is enabled again, but its path was reset, so it needs a new SetTarget.
// m_FollowPathAgent is left as it was.
void EnemyController::ClearForce() {
    m_UnderExternalForce = false;
    if (PathAgent* agent = m_PathAgent.get()) agent->SetEnabled(true);
}

void EnemyController::SetForward(Vec3 forward) {
    if (glm::dot(forward, forward) <= kNormalizeThreshold * kNormalizeThreshold) return;  // no direction to face
    const Quat target = LookRotation(forward, Vec3Up());
    if (interpolateTurning) {
        const PathAgent* agent = m_PathAgent.get();
        // Degrees allowed this step: 120 per second over 0.02 s gives 2.4. Repeated calls are
        // therefore needed to finish a large turn.
        const float turn = (agent ? agent->angularSpeed : 120.0f) * Time::deltaTime();
        transform().SetRotation(RotateTowards(transform().rotation(), target, turn));
    } else {
        transform().SetRotation(target);
    }
}

}  // namespace hw
