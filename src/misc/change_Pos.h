#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

/// Moves its object onto a marker: `Change_Pos(t)` copies t's world position and rotation.
class change_Pos final : public Component {
public:
    void Change_Pos(Transform* t);

    static void Describe(TypeBuilder<change_Pos>& type);
};

}  // namespace hw
