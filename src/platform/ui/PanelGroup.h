#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

class SceneObject;

/// Opacity and input switches for a whole UI subtree. Opacities multiply down the hierarchy (a
/// graphic is drawn at its colour's alpha times every enclosing group's `alpha`). While `blocksInput`
/// is off, the subtree's graphics let the pointer through to whatever lies below; while it is on,
/// they catch it even at opacity 0. While `interactable` is off, the controls in the subtree ignore
/// presses. `ignoreParentGroups` stops the groups above from having a say. A group that is switched
/// off (or on an inactive object) has no effect.
class PanelGroup final : public Component {
public:
    float alpha = 1.0f;
    bool blocksInput = true;
    bool interactable = true;
    bool ignoreParentGroups = false;

    void SetAlpha(float value) { alpha = value; }
    /// This group's opacity times the opacities of the groups above it, each clamped to 0..1.
    float effectiveAlpha() const;

    /// The product of the opacities of the groups on `object` and its ancestors.
    static float AlphaAt(const SceneObject& object);
    /// Whether the groups on `object` and its ancestors let its controls be pressed.
    static bool InteractionAllowedAt(const SceneObject& object);

    static void Describe(TypeBuilder<PanelGroup>& type);
};

}  // namespace hw
