#pragma once
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/kit/RagdollReplacer.h"

namespace hw {

class Template;
class Transform;

/// Swaps a dying creature for its ragdoll, posed like the creature's model: nodes of equal names are
/// placed where the model's are (the roots always), walking both hierarchies in step.
class ReplaceWithRagdoll final : public Component, public RagdollReplacer {
public:
    std::shared_ptr<Template> ragdollTemplate;
    Ref<Transform> CharacterModel;

    /// Acts once: a second call while the creature waits for its removal does nothing.
    void Replace() override;
    /// The pose copy on its own (ragdoll root and model root in step).
    static void CopyPose(Transform& ragdoll, Transform& model);

    static void Describe(TypeBuilder<ReplaceWithRagdoll>& type);

private:
    bool m_Replaced = false;
};

}  // namespace hw
