#pragma once
#include <vector>

#include "levelflow/GameCommandHandler.h"

namespace hw {

class SceneObject;

/// A handler that switches scene objects on or off (a barrier lowered, a bridge shown).
class SetActiveCommandHandler final : public GameCommandHandler {
public:
    std::vector<Ref<SceneObject>> targets;
    /// The state the targets are given.
    bool active = true;

    static void Describe(TypeBuilder<SetActiveCommandHandler>& type);

protected:
    void PerformInteraction() override;
};

}  // namespace hw
