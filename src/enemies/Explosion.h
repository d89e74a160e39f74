#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Layers.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

class Collider;
class HealthInterface;
class RigidBody;

/// A one-shot blast, set off each time its object is activated: every solid collider on
/// `effectLayers` within `effectRadius` is hurt (droids, through their health interface, with an
/// explosion blow) and pushed (rigid bodies, sideways only), both scaled by a falloff of 1 at the
/// centre to 0 at the radius by the squared distance of the collider's position. A droid with several
/// colliders in the blast is hurt and pushed once per collider.
class Explosion final : public Component {
public:
    float effectRadius = 5.0f;
    float effectDamage = 5.0f;
    float effectForce = 5.0f;
    LayerMask effectLayers{0};

    /// The blast itself (activation calls it).
    void Explode();

    static void Describe(TypeBuilder<Explosion>& type);
    void OnActivate() override;

private:
    std::vector<Collider*> m_Colliders;  // scratch of the current blast; grows only, to the largest blast
    RigidBody* m_Rigidbody = nullptr;
    HealthInterface* m_Health = nullptr;
};

}  // namespace hw
