#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

class Button;

/// Runs `Button`'s click hook as if it had been pressed (whether or not it is interactable).
class ButtonInvoker final : public Component {
public:
    Ref<hw::Button> Button;

    void OnClickInvokeButtton();

    static void Describe(TypeBuilder<ButtonInvoker>& type);
};

}  // namespace hw
