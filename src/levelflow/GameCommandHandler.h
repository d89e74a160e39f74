#pragma once
#include "levelflow/GameCommandType.h"
#include "platform/engine/Component.h"
#include "platform/engine/EventHook.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

/// An interactive object's reaction to one command: at creation it registers with the
/// `GameCommandReceiver` on its own scene object under `interactionType`; each command of that type
/// runs `PerformInteraction()` (what the kind of handler does) and then the `OnInteraction` hook.
/// The plain handler has only the hook.
class GameCommandHandler : public Component {
public:
    GameCommandType interactionType = GameCommandType::None;
    EventHook OnInteraction;

    /// The receiver's call: the handler's own work, then the hook.
    void Interact();
    int interactionCount() const { return m_Interactions; }

    static void Describe(TypeBuilder<GameCommandHandler>& type);

    void OnCreate() override;

protected:
    virtual void PerformInteraction() {}

private:
    int m_Interactions = 0;
};

}  // namespace hw
