#pragma once
#include "platform/engine/Component.h"

namespace hw {

/// The hero's sampling gate as the gameplay hub sees it. The hub (and whatever takes the child's
/// attention: focus shots, dialogue, cutscenes) opens and closes it without knowing which input
/// component stands behind it, so the core of the game sits below the hero's folder.
class ControlGate : public Component {
public:
    /// Opens (true) or closes the gate; a closed gate stops the hero's movement.
    virtual void SetCanControl(bool value) = 0;
    virtual bool canControl() const = 0;
};

}  // namespace hw
