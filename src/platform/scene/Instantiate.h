#pragma once
#include <memory>

#include "platform/math/Math.h"

namespace hw {

class SceneObject;
class Template;
class Transform;

/// Builds a copy of a template (or of a live object's subtree, through the same description) and
/// runs its creation and activation hooks inside the call; its start hooks run before its first frame.
/// Returns nullptr (after logging) when the description has errors.
SceneObject* Instantiate(const Template& source, Transform* parent = nullptr);
SceneObject* Instantiate(const Template& source, Vec3 position, Quat rotation, Transform* parent = nullptr);
SceneObject* Instantiate(const SceneObject& source, Transform* parent = nullptr);
SceneObject* Instantiate(const SceneObject& source, Vec3 position, Quat rotation, Transform* parent = nullptr);

}  // namespace hw
