#pragma once
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/EventHook.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

class Transform;

/// A zone whose lookers turn (about the vertical axis) toward a listed collider that enters it.
class LookAtTrigger final : public Component {
public:
    /// Frame duration × this is the fraction of the turn made (clamped to 1).
    static constexpr float kTurnRate = 100.0f;

    std::vector<std::string> TriggerTags{"Player"};
    std::vector<Ref<Transform>> Looker;
    EventHook OnTriggerEnterEvent;
    EventHook OnTriggerExitEvent;

    static void Describe(TypeBuilder<LookAtTrigger>& type);

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

}  // namespace hw
