#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

/// Closes its object (a panel, an overlay) when the escape (back) key is released.
class GoAwayAtEscapeKey final : public Component {
public:
    static void Describe(TypeBuilder<GoAwayAtEscapeKey>&) {}

    void OnFrame() override;
};

}  // namespace hw
