#include "enemies/AtomicAttackHandler.h"

#include "core/GameManager.h"
#include "platform/animation/StateMachine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/render/ParticleEffect.h"

namespace hw {

namespace {
const int kAttackState = StateMachine::Hash("Attack");
}  // namespace

void AtomicAttackHandler::Describe(TypeBuilder<AtomicAttackHandler>& type) {
    type.Field("target_particle", &AtomicAttackHandler::target_particle);
    type.State("hasTarget", [](const AtomicAttackHandler& h) { return static_cast<bool>(h.target); });
}

StateMachine* AtomicAttackHandler::animator() const {
    return m_Animator.get();
}
Transform* AtomicAttackHandler::heroTransform() const {
    return target.get();
}

void AtomicAttackHandler::OnStart() {
    m_Animator = Ref<StateMachine>(GetComponent<StateMachine>());
    Ref<GameManager> manager = GameManager::Instance();
    if (Component* hero = manager ? manager->Player.get() : nullptr) target = Ref<Transform>(&hero->transform());
    if (!m_Animator)
        Log::Error("AtomicAttackHandler on " + sceneObject().path() + ": no state machine on the boss; it never attacks");
    if (!target)
        Log::Error("AtomicAttackHandler on " + sceneObject().path() +
                   ": no GameManager with a Player in the scene; the boss does not turn to the hero");
}

void AtomicAttackHandler::OnFrame() {
    StateMachine* machine = m_Animator.get();
    if (!machine) return;
    ParticleEffect* marker = target_particle.get();
    if (machine->GetCurrentStateInfo(0).shortNameHash != kAttackState) {
        if (marker && Time::frameCount() % kHideEveryFrames == 0) marker->sceneObject().SetActive(false);
        return;
    }
    Transform* hero = target.get();
    if (!hero) return;
    const Vec3 heroPosition = hero->position();
    Turn(heroPosition);
    // Placed after the turn, so that a marker carried by the boss still stands on the hero.
    if (marker) {
        if (!marker->sceneObject().activeInHierarchy()) marker->sceneObject().SetActive(true);
        marker->transform().SetPosition(heroPosition);
    }
}

void AtomicAttackHandler::Turn(Vec3 heroPosition) {
    Transform& self = transform();
    const Vec3 toHero = heroPosition - self.position();
    if (glm::dot(toHero, toHero) <= kNormalizeThreshold * kNormalizeThreshold) return;
    // Only the turn about the vertical axis is kept. Dropping x and z leaves a yaw shortened by the
    // cosine of half the pitch; it is made whole again, so that the blend closes exactly its share of
    // the turn and the boss never takes on a scale, however high or low the hero stands.
    Quat wanted = LookRotation(toHero, Vec3Up());
    wanted.x = 0.0f;
    wanted.z = 0.0f;
    const float length = glm::length(wanted);
    if (length <= kNormalizeThreshold) return;  // the hero straight above or below: no yaw to take
    wanted /= length;
    self.SetRotation(glm::slerp(self.rotation(), wanted, glm::clamp(Time::deltaTime() * kTurnRate, 0.0f, 1.0f)));
}

}  // namespace hw
