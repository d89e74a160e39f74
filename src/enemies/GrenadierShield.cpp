/*
 * Turns an active object into a sphere that hurts. Activation restarts the effect and stores the
 * collider and the layer mask; each frame then queries physics with both and sends a damage
 * message for each collider found that carries a receiver. Frames do nothing while the collider or
 * the mask is missing. The static query buffer has meaning only between a query and the loop that
 * reads it.
 */
#include "enemies/GrenadierShield.h"

#include "platform/engine/Layers.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/kit/DamageReceiver.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/ParticleEffect.h"

namespace hw {

std::array<Collider*, GrenadierShield::kOverlapCacheSize> GrenadierShield::sOverlapCache{};

void GrenadierShield::Describe(TypeBuilder<GrenadierShield>& type) {
    type.Field("particleSystem", &GrenadierShield::particleSystem);
    type.State("radius", [](const GrenadierShield& s) { return s.radius(); });
}

// Parent scales are not counted: a collider radius of 1.5 at a local x scale of 2 gives 3. With no
// collider stored the result is 0.
float GrenadierShield::radius() const {
    const SphereCollider* sphere = m_Collider.get();
    return sphere ? sphere->radius * transform().localScale().x : 0.0f;
}

void GrenadierShield::OnActivate() {
    if (ParticleEffect* effect = particleSystem.get()) {
        effect->sceneObject().SetActive(true);
        effect->SetTime(0.0f);
        effect->Play(true);
    }
    m_Collider = Ref<SphereCollider>(GetComponent<SphereCollider>());
    const int layer = Layers::NameToLayer("Player");
    // One bit per layer, so layer 3 gives 8. A negative index cannot be shifted by, so it becomes
    // mask 0, which OnFrame takes as off.
    m_PlayerMask = layer >= 0 ? 1u << layer : 0u;
    if (!m_Collider && !m_ReportedMissingCollider) {
        m_ReportedMissingCollider = true;
        Log::Error("GrenadierShield on " + sceneObject().path() +
                       ": no SphereCollider on the shield; it hurts nobody",
                   this);
    }
}

void GrenadierShield::OnFrame() {
    if (!m_Collider || m_PlayerMask == 0) return;
    const Vec3 centre = transform().position();
    const int found = Physics::OverlapSphere(centre, radius(), sOverlapCache, m_PlayerMask);
    // Entries from `found` onwards may be left over from an earlier query.
    for (int i = 0; i < found; ++i) {
        Collider* collider = sOverlapCache[static_cast<std::size_t>(i)];
        // Destruction waits for the end of the frame, so a hit that kills one receiver leaves the
        // buffer's later colliders readable.
        DamageReceiver* receiver = collider ? collider->GetComponent<DamageReceiver>() : nullptr;
        if (!receiver) continue;
        DamageMessage message;
        message.damager = Ref<Component>(this);
        message.amount = 1;
        message.direction = receiver->transform().position() - centre;
        message.damageSource = centre;
        message.throwing = true;
        message.stopCamera = false;
        receiver->ApplyDamage(message);
    }
}

}  // namespace hw
