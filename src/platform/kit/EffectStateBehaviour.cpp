/*
 * Forwards a state's entry and exit to other objects: to the linked effect table or, on a custom
 * exit, to the boss brain. Both hooks share Play, and each kind of missing partner is reported
 * once per behaviour, not on each transition.
 */
#include "platform/kit/EffectStateBehaviour.h"

#include "platform/animation/StateMachine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/kit/BossResetter.h"
#include "platform/kit/EffectEventPlayer.h"

namespace hw {

void EffectStateBehaviour::Play(StateMachine& machine, const std::vector<EffectEventCall>& calls) {
    // Checked before the link, so a state without events never warns about a missing table.
    if (calls.empty()) return;
    auto* table = dynamic_cast<EffectEventPlayer*>(link());
    if (!table) {
        if (!m_ReportedNoTable) {
            m_ReportedNoTable = true;
            Log::Warning("EffectStateBehaviour on " + machine.sceneObject().path() +
                         ": no EffectEvents linked, so its events do not play");
        }
        return;
    }
    for (const EffectEventCall& c : calls) table->PlayEvent(c.eventName, c.inverted);
}

void EffectStateBehaviour::OnStateEnter(StateMachine& machine, const StateInfo&, int) { Play(machine, enterEvents); }

void EffectStateBehaviour::OnStateExit(StateMachine& machine, const StateInfo&, int) {
    if (!Use_customEvent) {
        Play(machine, exitEvents);
        return;
    }
    auto* brain = machine.sceneObject().GetComponent<BossResetter>();
    if (!brain) {
        // The custom exit belongs to the chomper's machine; on any other it would reach nothing.
        if (!m_ReportedNoBrain && !exitEvents.empty()) {
            m_ReportedNoBrain = true;
            Log::Warning("EffectStateBehaviour on " + machine.sceneObject().path() +
                         ": Use_customEvent needs a ChomperBehavior on the state machine's object; nothing reset");
        }
        return;
    }
    // The list serves only as a count here: two exit events call ResetBoss twice, their names and
    // inverted flags go unread, and an empty list resets nothing.
    for (std::size_t i = 0; i < exitEvents.size(); ++i) brain->ResetBoss();
}

}  // namespace hw
