#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

/// Hides its object before its first frame (scenery that is seen in the editor only).
class disable_em final : public Component {
public:
    static void Describe(TypeBuilder<disable_em>&) {}

    void OnStart() override { sceneObject().SetActive(false); }
};

}  // namespace hw
