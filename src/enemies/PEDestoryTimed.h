#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

/// A marker on timed particle effects; it has no fields and does nothing.
class PEDestoryTimed final : public Component {
public:
    static void Describe(TypeBuilder<PEDestoryTimed>&) {}
};

}  // namespace hw
