// The grenadier's state behaviours: each hands its state's work to the brain linked to it.
#include "enemies/GrenadierBehaviour.h"
#include "enemies/GrenadierSMBIdle.h"
#include "enemies/GrenadierSMBPursuit.h"
#include "enemies/GrenadierSMBRangeAttack.h"
#include "enemies/GrenadierSMBShield.h"

namespace hw {

// The search comes before the test, so a hero found in this update starts the chase in the same
// update.
void GrenadierSMBIdle::OnStateNoTransitionUpdate(StateMachine&, const StateInfo&, int) {
    auto* brain = linked<GrenadierBehaviour>();
    if (!brain) return;
    brain->FindTarget();
    if (brain->target()) brain->StartPursuit();
}

void GrenadierSMBPursuit::OnStateNoTransitionUpdate(StateMachine&, const StateInfo&, int) {
    if (auto* brain = linked<GrenadierBehaviour>()) brain->Pursue();
}

// Paired with OnStateExit: what BeginRangeAttack sets up is undone by EndRangeAttack when the
// state is left, so the two must stay matched.
void GrenadierSMBRangeAttack::OnStateEnter(StateMachine&, const StateInfo&, int) {
    if (auto* brain = linked<GrenadierBehaviour>()) brain->BeginRangeAttack();
}

// Called again on each update, not just at entry, so the facing can follow a hero who moves during
// the throw.
void GrenadierSMBRangeAttack::OnStateNoTransitionUpdate(StateMachine&, const StateInfo&, int) {
    if (auto* brain = linked<GrenadierBehaviour>()) brain->FaceTarget();
}

void GrenadierSMBRangeAttack::OnStateExit(StateMachine&, const StateInfo&, int) {
    if (auto* brain = linked<GrenadierBehaviour>()) brain->EndRangeAttack();
}

// The shield has no timer here; it stays up until OnStateExit calls LowerShield.
void GrenadierSMBShield::OnStateEnter(StateMachine&, const StateInfo&, int) {
    if (auto* brain = linked<GrenadierBehaviour>()) brain->RaiseShield();
}

void GrenadierSMBShield::OnStateExit(StateMachine&, const StateInfo&, int) {
    if (auto* brain = linked<GrenadierBehaviour>()) brain->LowerShield();
}

}  // namespace hw
