#pragma once
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/physics/RigidBody.h"

namespace hw {

class Material;
class MeshRenderer;
class SceneObject;
class Transform;

/// A dead droid's remains. SetTarget takes over from the live droid (pose, motion) and hides it;
/// then the remains wait a second, burn ("_BurnLevel" rising to 1 at `destructionSpeed` per second
/// on one material shared by all their renderers), swap parts for burn effects, switch to a copy of
/// `burnMaterial`, lose every joint, body and collider, fade ("_Visibility" falling to 0 over 4 s
/// from 1), wait a second more and are destroyed (or only deactivated). The hero walking out of the
/// remains' trigger volume removes them at once.
class DroidDestroyer final : public Component {
public:
    Ref<RigidBody> _rigidbody;
    Ref<SceneObject> effect;
    std::vector<Ref<SceneObject>> partsToDestroy;
    std::vector<Ref<SceneObject>> burnEffects;
    bool deactivateOnly = false;
    float destructionSpeed = 0.5f;
    bool addTorque = false;
    float torqueScale = 1.0f;
    ForceMode mode = ForceMode::Force;
    std::shared_ptr<Material> burnMaterial;
    std::shared_ptr<Material> material;

    /// Takes over from the live droid whose transform is `target`: called on a freshly made debris.
    void SetTarget(Transform& target);
    /// For every transform under `ragdoll` (itself and inactive ones included, hierarchy order), the
    /// first namesake under `target` (inactive ones included) gives its world position and rotation;
    /// transforms without a namesake keep their pose.
    static void AlignToTransform(Transform& target, Transform& ragdoll);

    /// Where the burn-away sequence is: 0 waiting, 1 burning, 2 fading, 3 the last wait, 4 done.
    int phase() const { return m_Phase; }

    static void Describe(TypeBuilder<DroidDestroyer>& type);
    void OnStart() override;
    void OnTriggerExit(Collider& other) override;

private:
    Routine BurnAway();

    std::vector<Ref<MeshRenderer>> m_Renderers;
    std::shared_ptr<Material> m_FadeMaterial;
    int m_Phase = 0;
    /// Set once the remains take their own colliders away: the exits that causes are not the hero
    /// walking off.
    bool m_CollidersGone = false;
};

}  // namespace hw
