#pragma once
#include "levelflow/GameCommandType.h"
#include "platform/engine/Component.h"
#include "platform/engine/EventHook.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

class GameCommandReceiver;

/// Sends one command to an interactive object when `Send()` is called (from a trigger zone, a
/// button, a dialogue's end): after `delay` seconds of game time, `interactiveObject.Receive`.
/// With `oneShot` only the first send counts; sends within `coolDown` seconds of the last accepted
/// one are ignored.
class SendGameCommand final : public Component {
public:
    GameCommandType interactionType = GameCommandType::None;
    Ref<GameCommandReceiver> interactiveObject;
    bool oneShot = false;
    float coolDown = 0.0f;
    float delay = 0.0f;
    /// Invoked when the command is delivered.
    EventHook OnSend;

    /// True when the send was accepted (it is delivered now, or after `delay`).
    bool Send();
    void SendCommand() { Send(); }

    static void Describe(TypeBuilder<SendGameCommand>& type);

private:
    Routine DelayedDelivery(float seconds);
    void Deliver();

    bool m_Sent = false;
    double m_LastSendTime = 0.0;
};

}  // namespace hw
