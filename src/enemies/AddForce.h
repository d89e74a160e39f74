#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

class RigidBody;

/// Pushes its object's rigid body away from `Damage_Source` when a hook calls `ApplyForce` (a
/// pushable prop's on-damage hook, for example). The push grows with the distance between the two.
class AddForce final : public Component {
public:
    Ref<Transform> Damage_Source;
    /// The rigid body on this object, found before the first frame (or at the first push before it).
    Ref<RigidBody> rigi;
    float Additional_Force = 0.0f;

    /// (own position − source position) × Additional_Force, once, continuous-force mode.
    void ApplyForce();

    static void Describe(TypeBuilder<AddForce>& type);

    void OnStart() override;

private:
    bool m_ReportedMissing = false;
};

}  // namespace hw
