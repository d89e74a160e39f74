#pragma once
#include "enemies/AIBehaviour.h"

namespace hw {

/// The wheeled droid's attack: closes in on the player, stops between `targetDistanceMin` and
/// `targetDistanceMax` (with hysteresis, so it does not dither at one distance) to aim and fire, backs
/// off from a player charging straight at it, and tells the brain it lost track once the player has
/// been out of sight for three seconds. The brain enables it when the droid spots the player.
class WheelerAttackMoveController final : public AIBehaviour {
public:
    /// Seconds the player may stay out of sight before the droid gives up.
    static constexpr float kLostTrackDelay = 3.0f;
    /// Above this angle (degrees) between the heading and the player's velocity the player is
    /// charging the droid.
    static constexpr float kChargeAngle = 160.0f;
    /// Share of full drive the droid backs off at.
    static constexpr float kBackOffDrive = 0.6f;

    float targetDistanceMin = 2.0f;
    float targetDistanceMax = 3.0f;
    /// Attacking rather than chasing; kept while the component is disabled.
    bool inRange = false;
    /// Clock time at which the player was first missed, or -1 while it is in sight.
    float lostTime = -1.0f;

    static void Describe(TypeBuilder<WheelerAttackMoveController>& type);
    void OnFrame() override;
};

}  // namespace hw
