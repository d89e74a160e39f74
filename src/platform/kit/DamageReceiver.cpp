/*
 * Turns blows into lost hit points, hook calls and messages. ApplyDamage filters a blow by life,
 * invulnerability and arc, in that order, then starts the protection that OnFrame later ends.
 * ResetDamage puts back the state that these checks read. Listeners are told through SendMessages,
 * whose depth counter lets the list change while it is being walked.
 */
#include "platform/kit/DamageReceiver.h"

#include <algorithm>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/kit/MessageReceiver.h"
#include "platform/physics/Collider.h"

namespace hw {

void DamageReceiver::Describe(TypeBuilder<DamageReceiver>& type) {
    type.Field("maxHitPoints", &DamageReceiver::maxHitPoints)
        .Field("invulnerabilityTime", &DamageReceiver::invulnerabilityTime)
        .Field("hitAngle", &DamageReceiver::hitAngle)
        .Field("hitForwardRotation", &DamageReceiver::hitForwardRotation)
        .Field("invulnerable", &DamageReceiver::invulnerable)
        .Field("onDeath", &DamageReceiver::onDeath)
        .Field("onReceiveDamage", &DamageReceiver::onReceiveDamage)
        .Field("onHitWhileInvulnerable", &DamageReceiver::onHitWhileInvulnerable)
        .Field("onBecomeVulnerable", &DamageReceiver::onBecomeVulnerable)
        .Field("onResetDamage", &DamageReceiver::onResetDamage)
        .Field("messageReceivers", &DamageReceiver::messageReceivers);
    type.Op("ApplyDamage", &DamageReceiver::ApplyDamage)
        .Op("ResetDamage", &DamageReceiver::ResetDamage)
        .Op("AddHealth", &DamageReceiver::AddHealth)
        .Op("SetColliderState", &DamageReceiver::SetColliderState);
    type.State("currentHitPoints", [](const DamageReceiver& d) { return d.currentHitPoints; })
        .State("timeSinceLastHit", [](const DamageReceiver& d) { return d.timeSinceLastHit; });
}

void DamageReceiver::OnStart() {
    ResetDamage();
    m_Collider = GetComponent<Collider>();
    // A receiver authored as an object reference arrives as that object's first component (its
    // transform): take the object's listening component instead.
    for (Ref<Component>& r : messageReceivers) {
        if (!r || dynamic_cast<MessageReceiver*>(r.get())) continue;
        if (auto* listener = r->sceneObject().GetComponent<MessageReceiver>()) {
            // MessageReceiver is not a Component itself, so the cast goes sideways through the
            // concrete object that implements both.
            r = dynamic_cast<Component*>(listener);
            continue;
        }
        Log::Warning("DamageReceiver on " + sceneObject().path() + ": " + r->sceneObject().path() +
                     " has nothing that receives damage messages; it is passed over");
    }
}

void DamageReceiver::OnFrame() {
    if (!invulnerable) return;
    // The timer counts only while protected. With invulnerabilityTime 0.5 and frames of 0.2 s it
    // reads 0.2, 0.4, 0.6, so protection ends on the third frame. A flag set from outside runs out
    // the same way.
    timeSinceLastHit += Time::deltaTime();
    if (timeSinceLastHit > invulnerabilityTime) {
        invulnerable = false;
        timeSinceLastHit = 0.0f;
        onBecomeVulnerable.Invoke();
    }
}

// Drops the height part of the offset, so only the bearing around the up axis counts, and allows
// half the width to either side. A hitAngle of 90 accepts up to 45 degrees left or right; 360
// gives a limit of 180, the largest angle two vectors can form.
bool DamageReceiver::HitArcAccepts(Vec3 damageSource) const {
    const Transform& t = transform();
    const Vec3 up = t.up();
    const Vec3 arcCentre = Rotate(AngleAxis(hitForwardRotation, up), t.forward());
    Vec3 toSource = damageSource - t.position();
    toSource -= up * Dot(toSource, up);
    return Angle(arcCentre, toSource) <= hitAngle * 0.5f;
}

void DamageReceiver::ApplyDamage(DamageMessage data) {
    if (currentHitPoints <= 0) return;
    if (invulnerable) {
        onHitWhileInvulnerable.Invoke();
        return;
    }
    if (!HitArcAccepts(data.damageSource)) return;

    // Set before any hook or listener runs, so a second blow they cause meets the invulnerable
    // branch instead of taking points again.
    invulnerable = true;
    currentHitPoints -= data.amount;
    // From 5 points, a blow of 2 leaves 3 and sends Damaged; a later one of 4 leaves -1 and sends
    // Dead. That message goes out at once, ahead of the delayed onDeath.
    const bool dead = currentHitPoints <= 0;
    if (dead)
        Engine::Current().RunAfterFrameUpdates(Ref<Component>(this), [this] { onDeath.Invoke(); });
    else
        onReceiveDamage.Invoke();
    SendMessages(dead ? MessageType::Dead : MessageType::Damaged, data);
}

void DamageReceiver::SendMessages(MessageType type, const DamageMessage& data) {
    // Receivers may join or leave while they are told (a hero deactivated by its own death): leaving
    // only empties the entry until the outermost send ends, so no index shifts under the loop.
    ++m_SendDepth;
    // Size and entry are read afresh on each pass, because a listener added meanwhile may
    // reallocate the vector; it is then told of this blow too. An emptied entry casts to null and
    // is skipped.
    for (std::size_t i = 0; i < messageReceivers.size(); ++i) {
        Component* target = messageReceivers[i].get();
        if (auto* receiver = dynamic_cast<MessageReceiver*>(target))
            Engine::Guard(target, "OnReceiveMessage", [&] { receiver->OnReceiveMessage(type, *this, data); });
    }
    if (--m_SendDepth == 0) std::erase_if(messageReceivers, [](const Ref<Component>& r) { return !r; });
}

void DamageReceiver::ResetDamage() {
    currentHitPoints = maxHitPoints;
    invulnerable = false;
    timeSinceLastHit = 0.0f;
    onResetDamage.Invoke();
}

void DamageReceiver::AddHealth(int amount) {
    // Runs no hook. Lifting a dead receiver above 0, say from -1 by 3 to 2, lets ApplyDamage get
    // past its first check again.
    currentHitPoints += amount;
}

void DamageReceiver::SetColliderState(bool enabled) {
    if (Collider* c = m_Collider.get()) {
        c->SetEnabled(enabled);
        return;
    }
    Log::Warning("DamageReceiver on " + sceneObject().path() +
                 ": SetColliderState finds no collider of its own (it is taken before the first frame)");
}

void DamageReceiver::AddMessageReceiver(Component& receiver) {
    if (!dynamic_cast<MessageReceiver*>(&receiver)) {
        Log::Warning("DamageReceiver on " + sceneObject().path() + ": " + receiver.sceneObject().path() +
                     " cannot receive damage messages; it is not added");
        return;
    }
    for (const Ref<Component>& r : messageReceivers)
        if (r.get() == &receiver) return;
    messageReceivers.emplace_back(&receiver);
}

void DamageReceiver::RemoveMessageReceiver(Component& receiver) {
    if (m_SendDepth > 0) {
        for (Ref<Component>& r : messageReceivers)
            if (r.get() == &receiver) r.Reset();
        return;
    }
    // Entries of destroyed components go too: their handles are already dead when they leave.
    std::erase_if(messageReceivers, [&](const Ref<Component>& r) { return !r || r.get() == &receiver; });
}

}  // namespace hw
