/*
 * Fills a type registry with the engine's built-in types and the operations that can be called on
 * them by name. Component goes in first because the registration of Transform names it as its
 * base.
 */
#include "platform/engine/EngineTypes.h"

#include "platform/engine/Engine.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

void RegisterEngineTypes(TypeRegistry& registry) {
    TypeInfo& component = registry.Register<Component>("Component");
    component.operations.push_back(detail::MakeOperation<Component>("SetEnabled", &Component::SetEnabled));

    TypeInfo& transform = registry.Register<Transform, Component>("Transform");
    transform.operations.push_back(
        detail::MakeOperation<Transform>("SetPosition", &Transform::SetPosition));
    transform.operations.push_back(
        detail::MakeOperation<Transform>("SetLocalPosition", &Transform::SetLocalPosition));
    transform.operations.push_back(
        detail::MakeOperation<Transform>("SetLocalScale", &Transform::SetLocalScale));

    // Registered without a base, so the operations of Component are not reachable through this
    // type.
    TypeInfo& object = registry.Register<SceneObject>("SceneObject");
    object.operations.push_back(detail::MakeOperation<SceneObject>("SetActive", &SceneObject::SetActive));
}

}  // namespace hw
