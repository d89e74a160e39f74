/*
 * Passes each entry into a state on to the hero controller found on the machine's object, and logs
 * a missing controller once per behaviour.
 */
#include "platform/kit/HeroDeathState.h"

#include "platform/animation/StateMachine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/kit/KitHero.h"

namespace hw {

void HeroDeathState::OnStateEnter(StateMachine& machine, const StateInfo&, int) {
    if (auto* hero = machine.sceneObject().GetComponent<KitHero>()) {
        hero->Respawn();
        return;
    }
    if (m_ReportedNoHero) return;
    m_ReportedNoHero = true;
    Log::Warning("HeroDeathState on " + machine.sceneObject().path() +
                 ": the object has no hero controller, so nothing respawns");
}

}  // namespace hw
