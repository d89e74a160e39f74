/*
 * Carries typed commands from a sender to the handlers on an interactive object. `SendGameCommand`
 * applies its one-shot and cool-down limits, waits out any delay, then hands the command to its
 * target receiver, which runs the handlers listed under that type. The handlers fill that list
 * themselves at creation, each with the receiver on its own scene object. A handler counts the
 * command, does its own work and then invokes its hook.
 */
#include <string>

#include "levelflow/GameCommandHandler.h"
#include "levelflow/GameCommandReceiver.h"
#include "levelflow/SendGameCommand.h"
#include "levelflow/SetActiveCommandHandler.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

namespace hw {

// GameCommandReceiver -----------------------------------------------------------------------------

void GameCommandReceiver::Describe(TypeBuilder<GameCommandReceiver>& type) {
    type.Op("Receive", &GameCommandReceiver::Receive);
    // A type without handlers is left out, so a missing name means zero. Nothing leaves the lists,
    // so handlers that have since gone are still counted.
    type.State("handlers", [](const GameCommandReceiver& r) {
        Json counts = Json::object();
        for (const auto& entry : EnumNames<GameCommandType>::entries)
            if (!r.handlers[Index(entry.value)].empty()) counts[entry.name] = r.handlers[Index(entry.value)].size();
        return counts;
    });
}

void GameCommandReceiver::Register(GameCommandType type, GameCommandHandler& handler) {
    // The type is used as an array index without a range check, so it must be one of the declared
    // enumerators.
    handlers[Index(type)].emplace_back(&handler);
}

void GameCommandReceiver::Receive(GameCommandType e) {
    const std::vector<Ref<GameCommandHandler>>& list = handlers[Index(e)];
    // By index over the count at the start: a handler created by a handler (a spawn) registers for
    // the next command, and the list may grow meanwhile.
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i)
        if (GameCommandHandler* handler = list[i].get()) handler->Interact();
}

// GameCommandHandler ------------------------------------------------------------------------------

void GameCommandHandler::Describe(TypeBuilder<GameCommandHandler>& type) {
    type.Field("interactionType", &GameCommandHandler::interactionType)
        .Field("OnInteraction", &GameCommandHandler::OnInteraction);
    type.Op("Interact", &GameCommandHandler::Interact);
    type.State("interactions", [](const GameCommandHandler& h) { return h.m_Interactions; });
}

// `interactionType` is read once, here; changing the field afterwards does not move the handler to
// another list.
void GameCommandHandler::OnCreate() {
    if (auto* receiver = GetComponent<GameCommandReceiver>())
        receiver->Register(interactionType, *this);
    else
        Log::Warning(std::string(type().name) + " on " + sceneObject().path() +
                     " has no GameCommandReceiver on its object, so no command reaches it");
}

void GameCommandHandler::Interact() {
    // Counted first, so a hook that reads the count already sees this command.
    ++m_Interactions;
    PerformInteraction();
    OnInteraction.Invoke();
}

// SetActiveCommandHandler -------------------------------------------------------------------------

void SetActiveCommandHandler::Describe(TypeBuilder<SetActiveCommandHandler>& type) {
    type.Field("targets", &SetActiveCommandHandler::targets).Field("active", &SetActiveCommandHandler::active);
}

void SetActiveCommandHandler::PerformInteraction() {
    for (const Ref<SceneObject>& target : targets)
        if (target) target->SetActive(active);
}

// SendGameCommand ---------------------------------------------------------------------------------

void SendGameCommand::Describe(TypeBuilder<SendGameCommand>& type) {
    type.Field("interactionType", &SendGameCommand::interactionType)
        .Field("interactiveObject", &SendGameCommand::interactiveObject)
        .Field("oneShot", &SendGameCommand::oneShot)
        .Field("coolDown", &SendGameCommand::coolDown)
        .Field("delay", &SendGameCommand::delay)
        .Field("OnSend", &SendGameCommand::OnSend);
    type.Op("Send", &SendGameCommand::SendCommand);
    type.State("sent", [](const SendGameCommand& s) { return s.m_Sent; });
}

// Returns whether the command was accepted, not whether it arrived: a delayed command returns true
// before it is delivered.
bool SendGameCommand::Send() {
    if (oneShot && m_Sent) return false;
    const double now = Time::timeAsDouble();
    // `m_Sent` is tested first because `m_LastSendTime` means nothing before the first send. With
    // a `coolDown` of 2 and a send at 10.0, one at 11.5 is refused and one at 12.0 passes. A
    // refused send does not restart the period.
    if (m_Sent && coolDown > 0.0f && now - m_LastSendTime < coolDown) return false;
    m_Sent = true;
    m_LastSendTime = now;
    if (delay > 0.0f)
        StartRoutine(DelayedDelivery(delay));
    else
        Deliver();
    return true;
}

Routine SendGameCommand::DelayedDelivery(float seconds) {
    co_await Wait(seconds);
    Deliver();
}

void SendGameCommand::Deliver() {
    // Checked at delivery and not in `Send()`, because the target may go during the delay.
    // `OnSend` is not invoked in that case.
    if (!interactiveObject) {
        Log::Warning("SendGameCommand on " + sceneObject().path() + ": interactiveObject is " +
                     (interactiveObject.isSet() ? "gone" : "not set") + "; the command goes nowhere");
        return;
    }
    interactiveObject->Receive(interactionType);
    OnSend.Invoke();
}

}  // namespace hw
