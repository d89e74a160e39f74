#pragma once
#include "enemies/AIBehaviour.h"

namespace hw {

/// What a droid does once its attack has lost track of the player: it drives back to where it stood
/// when the level began, at `returnDrive` of full drive and facing the way it goes, and powers down
/// there (the brain's "active" flag off), so it wakes again, and attacks, when it next sees the
/// player. The brain enables it through its on-lost-track behaviour and disables it on spotting.
/// Droids without a motor (turrets) simply power down.
class DroidReturnController final : public AIBehaviour {
public:
    float returnDrive = 0.5f;
    /// Horizontal distance from home at which the droid counts as back.
    float arriveDistance = 0.5f;
    /// Where the droid goes back to; taken from the droid's body when the component is created.
    Vec3 home{0.0f};

    static void Describe(TypeBuilder<DroidReturnController>& type);
    void OnCreate() override;
    void OnFrame() override;
};

}  // namespace hw
