#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

/// A marker that follows the pointer over the ground: each frame a ray from the main camera through
/// the pointer meets the "Ground" layer, and the object moves to the hit point. Over anything else it
/// stays where it is.
class Cursor final : public Component {
public:
    static constexpr const char* kGroundLayer = "Ground";

    static void Describe(TypeBuilder<Cursor>&) {}

    void OnFrame() override;
};

}  // namespace hw
