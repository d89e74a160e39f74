#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/kit/MessageReceiver.h"

namespace hw {

/// Lets the hero's staff hurt a droid. The staff (like every melee weapon) strikes damage receivers,
/// while a droid keeps its hit points in its health component: this listener of the droid's damage
/// receiver turns each accepted strike into a melee blow of `damagePerHit` health per hit point,
/// travelling from the striker to the droid, for the health interface on the same object. The
/// receiver is only a doorway: the hit points it took are given back at once, so it never dies and
/// keeps its short invulnerability after each strike (one hit per swing).
class DroidMeleeReceiver final : public Component, public MessageReceiver {
public:
    /// Droid health one receiver hit point is worth (a droid of 100 health falls to three strikes).
    float damagePerHit = 35.0f;

    void OnReceiveMessage(MessageType type, DamageReceiver& sender, const DamageMessage& data) override;

    static void Describe(TypeBuilder<DroidMeleeReceiver>& type);

private:
    bool m_Warned = false;
};

}  // namespace hw
