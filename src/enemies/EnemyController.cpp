#include "enemies/EnemyController.h"

#include "platform/animation/StateMachine.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/navigation/PathAgent.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "player/PlayerInput.h"

namespace hw {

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

StateMachine* EnemyController::animator() const { return m_Animator.get(); }
PathAgent* EnemyController::pathAgent() const { return m_PathAgent.get(); }

void EnemyController::OnActivate() {
    m_PathAgent = Ref<PathAgent>(GetComponent<PathAgent>());
    m_Animator = Ref<StateMachine>(GetComponent<StateMachine>());
    if (StateMachine* m = m_Animator.get()) m->updateMode = AnimationUpdateMode::AnimatePhysics;
    if (PathAgent* a = m_PathAgent.get()) a->updatePosition = false;
    RigidBody* body = sceneObject().GetComponentInChildren<RigidBody>(true);
    if (!body) body = sceneObject().AddComponent<RigidBody>();
    body->isKinematic = true;
    body->useGravity = false;
    body->interpolation = RigidBodyInterpolation::Interpolate;
    m_Rigidbody = Ref<RigidBody>(body);
    m_FollowPathAgent = true;
}

void EnemyController::OnPhysicsStep() {
    if (StateMachine* m = m_Animator.get()) {
        PlayerInput* input = PlayerInput::Instance().get();
        m->speed = input && input->HaveControl() ? 1.0f : 0.0f;
    }

    const Vec3 position = transform().position();
    m_Grounded = Physics::Raycast(position + Vec3Up() * (k_GroundedRayDistance * 0.5f), Vec3Down(),
                                  k_GroundedRayDistance, Layers::kAllLayers, TriggerInteraction::Ignore);

    if (m_UnderExternalForce) {
        const float dt = Time::deltaTime();
        if (m_ExternalForceAddGravity) m_ExternalForce += Physics::gravity() * dt;
        const Vec3 movement = m_ExternalForce * dt;
        RigidBody* body = m_Rigidbody.get();
        const float length = glm::length(movement);
        if (body && length > 0.0f) {
            RaycastHit hit;
            if (!body->SweepTest(movement / length, hit, length)) body->MovePosition(body->position() + movement);
        }
        PathAgent* agent = m_PathAgent.get();
        if (agent && agent->isActiveAndEnabled() && body) agent->Warp(body->position());
    }
}

void EnemyController::OnRootMotion() {
    if (m_UnderExternalForce) return;
    if (m_FollowPathAgent) {
        if (PathAgent* agent = m_PathAgent.get()) {
            agent->speed = temp;
            transform().SetPosition(agent->nextPosition());
        }
    } else if (RigidBody* body = m_Rigidbody.get()) {
        const Vec3 delta = deltaPosition();
        const float length = glm::length(delta);
        RaycastHit hit;
        if (length > 0.0f && !body->SweepTest(delta / length, hit, length)) body->MovePosition(body->position() + delta);
    }
    if (applyAnimationRotation)
        if (StateMachine* m = m_Animator.get()) transform().SetForward(Rotate(m->deltaRotation(), transform().forward()));
}

Vec3 EnemyController::deltaPosition() const {
    const StateMachine* m = m_Animator.get();
    if (!m) return Vec3(0.0f);
    Vec3 delta = m->deltaPosition();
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
        if (!follow && agent->enabled()) agent->ResetPath();
        else if (follow && !agent->enabled()) {
            // Enabling puts it back on the crowd where the body now stands.
            agent->SetEnabled(true);
        }
    }
    m_FollowPathAgent = follow;
    if (agent) agent->SetEnabled(follow);
}

void EnemyController::AddForce(Vec3 force, bool useGravity) {
    PathAgent* agent = m_PathAgent.get();
    if (agent && agent->enabled()) agent->ResetPath();
    m_ExternalForce = force;
    if (agent) agent->SetEnabled(false);
    m_UnderExternalForce = true;
    m_ExternalForceAddGravity = useGravity;
}

void EnemyController::ClearForce() {
    m_UnderExternalForce = false;
    if (PathAgent* agent = m_PathAgent.get()) agent->SetEnabled(true);
}

void EnemyController::SetForward(Vec3 forward) {
    if (glm::dot(forward, forward) <= kNormalizeThreshold * kNormalizeThreshold) return;  // no direction to face
    const Quat target = LookRotation(forward, Vec3Up());
    if (interpolateTurning) {
        const PathAgent* agent = m_PathAgent.get();
        const float turn = (agent ? agent->angularSpeed : 120.0f) * Time::deltaTime();
        transform().SetRotation(RotateTowards(transform().rotation(), target, turn));
    } else {
        transform().SetRotation(target);
    }
}

}  // namespace hw
