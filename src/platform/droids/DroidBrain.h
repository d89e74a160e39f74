#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

class DroidSight;
class DroidWeapon;
class MovementMotor;
class StateMachine;
class Transform;

/// A droid's brain. It owns the droid's sight, motor and weapon, keeps the droid's "active" flag in
/// its state machine (the "active" bool; the droid is ready to act while the base layer plays its
/// "Base Layer.Active" state), and switches between its two behaviours: `onSpottedBehaviour` (the
/// attack) when the droid sees the player or is hit, `onLostTrackBehaviour` (the return) when the
/// attack reports that it lost track. Exactly one of the two is enabled once either has been chosen.
///
/// A droid without a state machine keeps the flag itself and is ready whenever it is active, so
/// simple droids need no animation. Unset references are found before anything uses them: the
/// sight, motor and weapon on the brain's object or below, the character from the motor's rigid
/// body (else the brain's own object).
class DroidBrain final : public Component {
public:
    Ref<StateMachine> animator;
    Ref<DroidSight> sight;
    Ref<MovementMotor> motor;
    Ref<DroidWeapon> weapon;
    /// The droid body's transform.
    Ref<Transform> character;
    Ref<Component> onSpottedBehaviour;
    Ref<Component> onLostTrackBehaviour;
    /// Whether seeing the player enables the on-spotted behaviour (else only a hit does).
    bool spotWhenSeen = true;

    bool IsReady();
    bool IsActive();
    void Activate();
    void Deactivate();
    /// Enables the on-spotted behaviour (if it is not already) and disables the on-lost-track one.
    void OnSpotted();
    /// Enables the on-lost-track behaviour and disables the on-spotted one.
    void OnLostTrack();

    /// The player transform known to the sight, or null.
    Transform* player() const;
    DroidSight* Sight();
    MovementMotor* Motor();
    DroidWeapon* Weapon();
    Transform* Character();
    StateMachine* Animator();

    static void Describe(TypeBuilder<DroidBrain>& type);
    void OnCreate() override;
    void OnFrame() override;

private:
    void Resolve();

    bool m_Resolved = false;
    bool m_Active = false;  // the flag of a droid without a state machine
};

}  // namespace hw
