#pragma once
#include "enemies/AIBehaviour.h"

namespace hw {

/// The turret's attack: wakes the brain when enabled, then turns the head towards the player at
/// `rotationSpeed` (a blend per second, so it slows as it comes round) within `rotationAngle` of
/// the turret's own facing, and fires whenever the player is in the gun's range. A head whose wanted
/// rotation lies outside that arc holds still until the player comes back into it.
class StaticAttackController final : public AIBehaviour {
public:
    bool lockVerticalRotation = true;
    float rotationSpeed = 1.0f;
    /// Full arc in degrees, centred on the turret's facing, within which the head may turn.
    float rotationAngle = 360.0f;
    Ref<Transform> head;

    static void Describe(TypeBuilder<StaticAttackController>& type);
    void OnActivate() override;
    void OnFrame() override;
};

}  // namespace hw
