#pragma once
#include "platform/kit/DamageMessage.h"

namespace hw {

class DamageReceiver;

/// Implemented by components that listen to a damage receiver (the hero's controller, the creature
/// brains). The receiver calls it at once, inside the hit, in the order of its receiver list.
class MessageReceiver {
public:
    virtual void OnReceiveMessage(MessageType type, DamageReceiver& sender, const DamageMessage& data) = 0;

protected:
    ~MessageReceiver() = default;
};

}  // namespace hw
