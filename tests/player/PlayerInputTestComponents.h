#pragma once
#include "GameRegistration.h"
#include "platform/engine/TypeRegistry.h"
#include "player/PlayerInput.h"

namespace hw::test {

/// Stands in for the hero's controller as far as sampling reads it: the capsule's ground contact,
/// set by the test instead of by a physics move.
class TestGroundReport final : public Component, public PlayerInput::GroundReport {
public:
    bool grounded = true;
    bool isGrounded() const override { return grounded; }
    static void Describe(TypeBuilder<TestGroundReport>& type) {
        type.Field("grounded", &TestGroundReport::grounded);
    }
};

inline void RegisterPlayerTestTypes() {
    RegisterAllTypes();
    TypeRegistry::Global().Register<TestGroundReport, Component>("TestGroundReport");
}

}  // namespace hw::test
