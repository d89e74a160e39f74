/*
 * Translates strikes reported by a damage receiver into DamageInfo for the droid's health
 * interface. Each message other than a respawn first refunds the receiver, then builds the blow
 * from the message and the collider's position.
 */
#include "enemies/DroidMeleeReceiver.h"

#include "platform/droids/HealthInterface.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/kit/DamageReceiver.h"
#include "platform/physics/Collider.h"
#include "player/MeleeWeapon.h"

namespace hw {

void DroidMeleeReceiver::Describe(TypeBuilder<DroidMeleeReceiver>& type) {
    type.Field("damagePerHit", &DroidMeleeReceiver::damagePerHit);
}

void DroidMeleeReceiver::OnReceiveMessage(MessageType type, DamageReceiver& sender, const DamageMessage& data) {
    if (type == MessageType::Respawn) return;
    // The refund comes before the health lookup, so the receiver is restored even when the strike
    // is lost.
    sender.AddHealth(data.amount);
    HealthInterface* health = sceneObject().GetComponent<HealthInterface>();
    if (!health) {
        if (m_Warned) return;
        m_Warned = true;
        Log::Warning("DroidMeleeReceiver on " + sceneObject().path() + ": no droid health on the object; strikes are lost",
                     this);
        return;
    }
    const Collider* collider = GetComponent<Collider>();
    const Vec3 centre = collider && collider->inWorld() ? collider->bounds().center : transform().position();
    Vec3 travel = centre - data.damageSource;
    // Height is dropped to keep the blow level: from a source at (1, 2, 0) to a centre at (3, 1,
    // 0), the direction is (1, 0, 0) and the normal (-1, 0, 0).
    travel.y = 0.0f;

    DamageInfo info;
    const auto* melee = dynamic_cast<const MeleeWeapon*>(data.damager.get());
    info.type = melee ? DamageType::Melee : DamageType::None;
    // A strike of 2 hit points at 35 each deals 70 health.
    info.amount = static_cast<float>(data.amount) * damagePerHit;
    info.point = centre;
    info.direction = Normalized(travel);
    info.normal = -info.direction;
    // A weapon's owner is credited ahead of the weapon itself.
    if (melee && melee->owner())
        info.instigator = melee->owner();
    else if (const Component* damager = data.damager.get())
        info.instigator = &damager->sceneObject();
    health->OnDamage(info);
}

}  // namespace hw
