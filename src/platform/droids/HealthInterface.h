#pragma once
#include "platform/droids/DamageInfo.h"

namespace hw {

/// The one way anything hurts a droid: a component implementing this on the collider's own scene
/// object takes the blow. Blasts and projectiles look it up with GetComponent<HealthInterface>().
class HealthInterface {
public:
    virtual void OnDamage(const DamageInfo& damage) = 0;

protected:
    ~HealthInterface() = default;
};

}  // namespace hw
