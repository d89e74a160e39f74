#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/EventHook.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/kit/DamageMessage.h"

namespace hw {

class Collider;

/// Hit points of the hero, a creature or a prop, and the one way anything in the game is hurt:
/// ApplyDamage with a damage message. An accepted hit makes the receiver invulnerable for
/// `invulnerabilityTime` seconds of game time, runs its hooks and tells its message receivers at once;
/// a fatal hit's `onDeath` hook waits until after all frame updates of the frame.
class DamageReceiver final : public Component {
public:
    /// Hit points after a reset.
    int maxHitPoints = 5;
    /// Seconds an accepted hit protects from further hits.
    float invulnerabilityTime = 0.5f;
    /// Width in degrees of the arc, centred on the receiver's facing, from which hits are accepted.
    float hitAngle = 360.0f;
    /// Turn in degrees of that arc's centre about the receiver's up axis.
    float hitForwardRotation = 360.0f;
    /// Read and written by others (the hero's controller sets it while it dies and respawns).
    bool invulnerable = false;

    EventHook onDeath;
    EventHook onReceiveDamage;
    EventHook onHitWhileInvulnerable;
    EventHook onBecomeVulnerable;
    EventHook onResetDamage;
    /// Components implementing MessageReceiver, told of every accepted hit in this order.
    std::vector<Ref<Component>> messageReceivers;

    /// Current hit points: maxHitPoints after a reset; may go below 0 and, through AddHealth, above
    /// the maximum.
    int currentHitPoints = 0;
    /// Seconds since the hit that made the receiver invulnerable.
    float timeSinceLastHit = 0.0f;

    /// Nothing while dead (hit points <= 0); only onHitWhileInvulnerable while invulnerable; nothing
    /// for a blow from outside the hit arc. Otherwise takes `data.amount` and reports the hit.
    void ApplyDamage(DamageMessage data);
    /// Full hit points, vulnerable, timer 0, then onResetDamage. Also runs before the first frame.
    void ResetDamage();
    /// Adds `amount` hit points with no upper bound (callers that want one apply it themselves).
    void AddHealth(int amount);
    /// Switches the receiver's own collider, taken before the first frame.
    void SetColliderState(bool enabled);

    /// Appends `receiver` (which must implement MessageReceiver) unless it is already listed.
    void AddMessageReceiver(Component& receiver);
    void RemoveMessageReceiver(Component& receiver);

    /// Whether a blow from `damageSource` falls inside the hit arc.
    bool HitArcAccepts(Vec3 damageSource) const;

    static void Describe(TypeBuilder<DamageReceiver>& type);

    void OnStart() override;
    void OnFrame() override;

private:
    void SendMessages(MessageType type, const DamageMessage& data);

    Ref<Collider> m_Collider;
    int m_SendDepth = 0;  // messages being sent (a receiver may cause another hit)
};

}  // namespace hw
