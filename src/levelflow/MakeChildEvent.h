#pragma once
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/EventHook.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

/// A zone that carries what enters it (a moving platform): an entering collider's object whose tag is
/// listed becomes this object's child, keeping its world placement, and returns to the scene root
/// when it leaves.
class MakeChildEvent final : public Component {
public:
    std::vector<std::string> TriggerTags{"Player"};
    EventHook OnTriggerEnterEvent;
    EventHook OnTriggerExitEvent;

    static void Describe(TypeBuilder<MakeChildEvent>& type);

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

}  // namespace hw
