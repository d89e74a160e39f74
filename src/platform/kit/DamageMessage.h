#pragma once
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/FieldTraits.h"
#include "platform/math/Math.h"

namespace hw {

/// What a damage receiver tells its message receivers about a hit. The values are the wire contract
/// of every attacker and listener.
enum class MessageType : std::uint8_t { Damaged = 0, Dead = 1, Respawn = 2 };

HW_ENUM_NAMES(MessageType, {"Damaged", MessageType::Damaged}, {"Dead", MessageType::Dead},
              {"Respawn", MessageType::Respawn});

/// One blow, as every attacker hands it to a damage receiver. A value: copied when passed, so a
/// receiver may keep it. A default-constructed message is the empty one (no damager, 0, zero
/// vectors, both flags false).
struct DamageMessage {
    /// What dealt the damage (a weapon, a projectile, a shield, a creature), or none.
    Ref<Component> damager;
    int amount = 0;
    /// Direction of the blow; its length means nothing.
    Vec3 direction{0.0f};
    /// Where the blow came from: decides the hit arc and the hurt direction.
    Vec3 damageSource{0.0f};
    /// Set by the attacker and carried unchanged.
    bool throwing = false;
    /// Carried unchanged; the game's own attackers leave it false.
    bool stopCamera = false;

    static void Describe(RecordBuilder<DamageMessage>& b) {
        b.Field("damager", &DamageMessage::damager)
            .Field("amount", &DamageMessage::amount)
            .Field("direction", &DamageMessage::direction)
            .Field("damageSource", &DamageMessage::damageSource)
            .Field("throwing", &DamageMessage::throwing)
            .Field("stopCamera", &DamageMessage::stopCamera);
    }
};

}  // namespace hw
