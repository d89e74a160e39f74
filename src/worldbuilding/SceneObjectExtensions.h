#pragma once
#include "platform/math/Bounds.h"

namespace hw {

class SceneObject;

/// Measuring and copying scene objects for the world-building tools. "The object's renderers" means
/// those of the object and of its active descendants, disabled renderers included.
class SceneObjectExtensions {
public:
    /// A flat visual copy: a new root with `obj`'s name and world placement holding, per mesh
    /// renderer, a direct child with that renderer's world placement and world scale, its mesh and
    /// only its first material. No colliders or behaviours. nullptr for no input.
    static SceneObject* Dummy(const SceneObject* obj);
    /// The world box around every renderer; the default box when there is none.
    static Bounds GetRendererBounds(const SceneObject& obj);
    /// The meshes' own boxes combined untransformed: meaningful only when they share one space.
    static Bounds GetMeshBounds(const SceneObject& obj);
    /// The box in the object's own axes, centred relative to its position, always reaching the
    /// object's origin; sizes are in world units (scale is not removed). The object is unrotated
    /// for the measurement and its rotation put back before returning.
    static Bounds GetLocalBounds(SceneObject& obj);
};

}  // namespace hw
