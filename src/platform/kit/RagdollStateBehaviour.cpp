/*
 * Turns either way out of a state into a single call on the RagdollReplacer found on the machine's
 * object.
 */
#include "platform/kit/RagdollStateBehaviour.h"

#include "platform/animation/StateMachine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/kit/RagdollReplacer.h"

namespace hw {

void RagdollStateBehaviour::OnStateExit(StateMachine& machine, const StateInfo&, int) { Replace(machine); }
void RagdollStateBehaviour::OnStateMachineExit(StateMachine& machine, int) { Replace(machine); }

void RagdollStateBehaviour::Replace(StateMachine& machine) {
    if (auto* replacer = machine.sceneObject().GetComponent<RagdollReplacer>()) {
        replacer->Replace();
        return;
    }
    // The flag belongs to this behaviour, so it warns once in all, and later exits without a
    // replacer pass silently.
    if (m_ReportedNone) return;
    m_ReportedNone = true;
    Log::Warning("RagdollStateBehaviour on " + machine.sceneObject().path() + ": no ReplaceWithRagdoll to call");
}

}  // namespace hw
