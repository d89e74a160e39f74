#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

/// The scene's gate for pointer input to the UI: while no input dispatcher is active and enabled,
/// no press, release or click reaches any UI element and no pointer counts as over the UI.
/// Deactivating the last one cancels the presses in progress (held on-screen buttons let go).
class InputDispatcher final : public Component {
public:
    void OnActivate() override;
    void OnDeactivate() override;
};

}  // namespace hw
