#pragma once
#include "enemies/AIBehaviour.h"

namespace hw {

/// The hovering droid's attack: flies at a point half a metre short of the player (measured on the
/// ground plane), lets its drive die away while it hangs there, and fires whenever the player is in
/// its gun's range. Its shots home in by themselves, so it never aims.
class HoverAttackMoveController final : public AIBehaviour {
public:
    /// How far short of the player, horizontally, the droid hangs.
    static constexpr float kStandOff = 0.5f;
    /// What is left of the drive each frame once the droid is at its point.
    static constexpr float kDriveDecay = 0.1f;

    float targetDistanceMin = 0.3f;

    static void Describe(TypeBuilder<HoverAttackMoveController>& type);
    void OnFrame() override;
};

}  // namespace hw
