/*
 * Registers the level flow's component classes by name and connects the HUD to the attention
 * holds. Each registration pairs a class with its base and a string name. The last step hands
 * FocusHolds two plain functions, one to pass a focus change on and one to answer whether focus is
 * held. Both look up the current UIManager on each call, so no pointer to one scene's HUD is kept,
 * and both have a fallback for when there is none.
 */
#include "levelflow/TriggerTypes.h"

#include "common/FocusHolds.h"
#include "core/GameManager.h"
#include "levelflow/ActionTrigger.h"
#include "levelflow/Battery_Collected.h"
#include "levelflow/ButtonEventsAssign.h"
#include "levelflow/ButtonInvoker.h"
#include "levelflow/ConditionalTriggerEvents.h"
#include "levelflow/DelayTriggerEvent.h"
#include "levelflow/DialogueManager.h"
#include "levelflow/DialogueTrigger.h"
#include "levelflow/EventTriggers.h"
#include "levelflow/EventTriggersDelay.h"
#include "levelflow/GameCommandHandler.h"
#include "levelflow/GameCommandReceiver.h"
#include "levelflow/HumanoidBehavior.h"
#include "levelflow/LookAtTrigger.h"
#include "levelflow/MakeChildEvent.h"
#include "levelflow/SendGameCommand.h"
#include "levelflow/SetActiveCommandHandler.h"
#include "levelflow/TimelineTriggerZone.h"
#include "levelflow/TriggerEvents.h"
#include "levelflow/UIManager.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {
namespace {
// The HUD's side of the attention holds. A scene without a HUD still takes the hero's controls.
void SetHudFocus(bool focused) {
    // The HUD counts holds and switches the hero's controls itself, so the hub is called directly
    // only when no HUD is found; this path keeps no count.
    if (const Ref<UIManager> ui = UIManager::Instance())
        ui->Focus(focused);
    else if (const Ref<GameManager> hub = GameManager::Instance())
        hub->SetControlls(!focused);
}

// Without a HUD there is no hold count to read here, so FocusHolds gives the answer.
bool HudFocused() {
    if (const Ref<UIManager> ui = UIManager::Instance()) return ui->isFocused();
    return FocusHolds::focused();
}
}  // namespace

void RegisterTriggerTypes(TypeRegistry& registry) {
    registry.Register<HumanoidBehavior, Component>("HumanoidBehavior");
    registry.Register<ActionTrigger, Component>("ActionTrigger");
    registry.Register<EventTriggers, Component>("EventTriggers");
    registry.Register<EventTriggersDelay, Component>("EventTriggersDelay");
    registry.Register<DelayTriggerEvent, Component>("DelayTriggerEvent");
    registry.Register<ConditionalTriggerEvents, Component>("ConditionalTriggerEvents");
    registry.Register<TriggerEvents, Component>("TriggerEvents");
    registry.Register<MakeChildEvent, Component>("MakeChildEvent");
    registry.Register<LookAtTrigger, Component>("LookAtTrigger");
    registry.Register<TimelineTriggerZone, Component>("TimelineTriggerZone");
    registry.Register<ButtonEventsAssign, Component>("ButtonEventsAssign");
    registry.Register<ButtonInvoker, Component>("ButtonInvoker");
    registry.Register<Battery_Collected, Component>("Battery_Collected");
    registry.Register<GameCommandReceiver, Component>("GameCommandReceiver");
    registry.Register<GameCommandHandler, Component>("GameCommandHandler");
    // This type names GameCommandHandler as its base instead of Component, and comes after that
    // base has been registered.
    registry.Register<SetActiveCommandHandler, GameCommandHandler>("SetActiveCommandHandler");
    registry.Register<SendGameCommand, Component>("SendGameCommand");
    registry.Register<DialogueManager, Component>("DialogueManager");
    registry.Register<DialogueTrigger, Component>("DialogueTrigger");
    // Captureless free functions are passed, so this registration does not depend on any HUD
    // existing yet.
    FocusHolds::Listen({&SetHudFocus, &HudFocused});
}

}  // namespace hw
