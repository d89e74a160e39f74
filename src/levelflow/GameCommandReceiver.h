#pragma once
#include <array>
#include <vector>

#include "levelflow/GameCommandType.h"
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

class GameCommandHandler;

/// The command registry of an interactive object: the handlers on its scene object register at
/// their creation under their command type (never unregistering); `Receive(type)` runs that type's
/// handlers in registration order. A type nothing registered for does nothing.
class GameCommandReceiver final : public Component {
public:
    void Register(GameCommandType type, GameCommandHandler& handler);
    void Receive(GameCommandType e);

    std::size_t handlerCount(GameCommandType type) const { return handlers[Index(type)].size(); }

    static void Describe(TypeBuilder<GameCommandReceiver>& type);

private:
    static std::size_t Index(GameCommandType type) { return static_cast<std::size_t>(type); }
    std::array<std::vector<Ref<GameCommandHandler>>, kGameCommandTypeCount> handlers;
};

}  // namespace hw
