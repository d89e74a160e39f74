/*
 * Switches a droid between its two behaviours and answers whether it is active and ready. Resolve
 * fills the unset references once; OnCreate runs it, and the non-const accessors run it too, so a
 * call that arrives before OnCreate still finds its parts. Activate and Deactivate write the flag
 * to the member and to the state machine, and the queries prefer the machine. OnFrame only ever
 * switches towards the spotted behaviour; the way back needs a call to OnLostTrack.
 */
#include "platform/droids/DroidBrain.h"

#include "platform/animation/StateMachine.h"
#include "platform/droids/DroidSight.h"
#include "platform/droids/DroidWeapon.h"
#include "platform/droids/MovementMotor.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/RigidBody.h"

namespace hw {
namespace {
constexpr int kActive = StateMachine::Hash("active");
constexpr int kActiveState = StateMachine::Hash("Base Layer.Active");
}  // namespace

void DroidBrain::Describe(TypeBuilder<DroidBrain>& type) {
    type.Field("animator", &DroidBrain::animator)
        .Field("sight", &DroidBrain::sight)
        .Field("motor", &DroidBrain::motor)
        .Field("weapon", &DroidBrain::weapon)
        .Field("character", &DroidBrain::character)
        .Field("onSpottedBehaviour", &DroidBrain::onSpottedBehaviour)
        .Field("onLostTrackBehaviour", &DroidBrain::onLostTrackBehaviour)
        .Field("spotWhenSeen", &DroidBrain::spotWhenSeen);
    type.Op("Activate", &DroidBrain::Activate)
        .Op("Deactivate", &DroidBrain::Deactivate)
        .Op("OnSpotted", &DroidBrain::OnSpotted)
        .Op("OnLostTrack", &DroidBrain::OnLostTrack);
    // The casts are needed because both queries may resolve references first, so they are not
    // const.
    type.State("ready", [](const DroidBrain& b) { return const_cast<DroidBrain&>(b).IsReady(); });
    type.State("active", [](const DroidBrain& b) { return const_cast<DroidBrain&>(b).IsActive(); });
}

void DroidBrain::OnCreate() {
    Resolve();
}

void DroidBrain::Resolve() {
    if (m_Resolved) return;
    // Set before the search, so a part that was not found stays null and is not searched for again
    // on every accessor call.
    m_Resolved = true;
    const SceneObject& self = sceneObject();
    if (!animator) animator = self.GetComponentInChildren<StateMachine>(true);
    if (!sight) sight = self.GetComponentInChildren<DroidSight>(true);
    if (!motor) motor = self.GetComponentInChildren<MovementMotor>(true);
    if (!weapon) weapon = self.GetComponentInChildren<DroidWeapon>(true);
    if (!character) {
        if (MovementMotor* m = motor.get())
            if (RigidBody* body = m->body()) character = &body->transform();
        if (!character) character = &transform();
    }
}

StateMachine* DroidBrain::Animator() {
    Resolve();
    return animator.get();
}
DroidSight* DroidBrain::Sight() {
    Resolve();
    return sight.get();
}
MovementMotor* DroidBrain::Motor() {
    Resolve();
    return motor.get();
}
DroidWeapon* DroidBrain::Weapon() {
    Resolve();
    return weapon.get();
}
Transform* DroidBrain::Character() {
    Resolve();
    return character.get();
}

// Being const, this reads the reference without resolving it: a sight left unset gives null until
// Resolve has run.
Transform* DroidBrain::player() const {
    const DroidSight* s = sight.get();
    return s ? s->player() : nullptr;
}

bool DroidBrain::IsReady() {
    if (StateMachine* machine = Animator()) {
        // An inactive machine plays nothing: the droid is not ready then, whatever its flag says.
        if (!machine->isActiveAndEnabled()) return false;
        // Compares the state being played, not the flag, so a droid just activated is active but
        // not ready until layer 0 reaches that state.
        return machine->GetCurrentStateInfo(0).fullPathHash == kActiveState;
    }
    return m_Active;
}

bool DroidBrain::IsActive() {
    if (StateMachine* machine = Animator()) return machine->GetBool(kActive);
    return m_Active;
}

void DroidBrain::Activate() {
    m_Active = true;
    if (StateMachine* machine = Animator()) machine->SetBool(kActive, true);
}

void DroidBrain::Deactivate() {
    m_Active = false;
    if (StateMachine* machine = Animator()) machine->SetBool(kActive, false);
}

void DroidBrain::OnSpotted() {
    // The old behaviour goes off before the new one comes on, so the two do not overlap. The
    // enabled checks make a repeated call do nothing.
    if (Component* lost = onLostTrackBehaviour.get(); lost && lost->enabled()) lost->SetEnabled(false);
    if (Component* spotted = onSpottedBehaviour.get(); spotted && !spotted->enabled()) spotted->SetEnabled(true);
}

void DroidBrain::OnLostTrack() {
    if (Component* spotted = onSpottedBehaviour.get(); spotted && spotted->enabled()) spotted->SetEnabled(false);
    if (Component* lost = onLostTrackBehaviour.get(); lost && !lost->enabled()) lost->SetEnabled(true);
}

void DroidBrain::OnFrame() {
    if (!spotWhenSeen) return;
    const Component* spotted = onSpottedBehaviour.get();
    // Once the spotted behaviour is on, losing sight of the player changes nothing here.
    if (!spotted || spotted->enabled()) return;
    if (const DroidSight* s = Sight(); s && s->playerVisible()) OnSpotted();
}

}  // namespace hw
