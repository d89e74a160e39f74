#include "enemies/TargetScanner.h"

#include <cmath>

#include "platform/engine/Transform.h"
#include "platform/physics/Physics.h"
#include "player/PlayerController.h"

namespace hw {

PlayerController* TargetScanner::Detect(const Transform& detector, bool useHeightDifference) const {
    PlayerController* hero = PlayerController::instance().get();
    if (!hero || hero->respawning()) return nullptr;

    const Vec3 eye = detector.position() + Vec3Up() * heightOffset;
    const Vec3 heroPosition = hero->transform().position();
    const Vec3 toPlayer = heroPosition - eye;
    const Vec3 toPlayerTop = heroPosition + Vec3Up() * 1.5f - eye;

    if (useHeightDifference && std::fabs(toPlayer.y + heightOffset) > maxHeightDifference) return nullptr;

    const Vec3 flat(toPlayer.x, 0.0f, toPlayer.z);
    if (glm::dot(flat, flat) > detectionRadius * detectionRadius) return nullptr;

    // Normalise gives zero at 1e-5 or less, so a hero straight above or below passes only a cone wider
    // than 180 degrees (a dot of 0 against a negative cosine).
    const float cone = std::cos(detectionAngle * 0.5f * kDeg2Rad);
    if (!(glm::dot(Normalized(flat), detector.forward()) > cone)) return nullptr;

    const std::uint32_t blockers = viewBlockerLayerMask.value;
    // A ray without a direction (the hero's feet at the eye) meets nothing.
    const Vec3 feetDirection = Normalized(toPlayer);
    const bool feetClear = feetDirection == Vec3(0.0f) ||
                           !Physics::Raycast(eye, feetDirection, detectionRadius, blockers, TriggerInteraction::Ignore);
    if (feetClear) return hero;
    const bool topClear = !Physics::Raycast(eye, Normalized(toPlayerTop), glm::length(toPlayerTop), blockers,
                                            TriggerInteraction::Ignore);
    return topClear ? hero : nullptr;
}

}  // namespace hw
