#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Layers.h"
#include "platform/math/Math.h"

namespace hw {

template <class T>
class TypeBuilder;
class VirtualCamera;

/// Keeps a virtual camera out of the level: an extension on the virtual camera's own object that,
/// each time the camera takes its shot, sweeps a sphere of `cameraRadius` from the camera's target
/// (its look-at target, else its follow target) to where the camera wants to stand. When something
/// on the `collideAgainst` layers is in the way, the shot moves in along that line to just before
/// it; once the way is clear again the shot eases back out. Triggers and objects tagged `ignoreTag`
/// (or under such an object, so the hero's own parts) are passed through.
///
/// Only the shot moves; the camera's object stays where the camera wants to be, so it shows the
/// wish and the brain's camera shows the result. The camera never comes nearer its target than
/// `minimumDistance`, whatever is in the way. The damping times are how long moving in and easing
/// out take to cover 99 % of the way (0: at once); they run in game time.
class CameraObstacleAvoider final : public Component {
public:
    /// The most hits one sweep looks at; further ones (behind these) do not matter.
    static constexpr int kMaxHits = 16;

    LayerMask collideAgainst{1u << Layers::kDefault};
    std::string ignoreTag;
    float cameraRadius = 0.2f;
    float minimumDistance = 0.3f;
    float pullInDamping = 0.0f;
    float easeOutDamping = 0.5f;

    /// Distance of the shot from the target as of the last pass (the wanted distance before any).
    float distance() const { return m_Distance; }
    /// Whether the last pass found something between the target and the wanted position.
    bool occluded() const { return m_Occluded; }

    /// Where the shot of `camera` goes when it wants to stand at `wanted`, after `deltaTime` seconds
    /// of game time. Without a target the wanted position is kept.
    Vec3 Adjust(const VirtualCamera& camera, Vec3 wanted, float deltaTime);
    /// Forgets the smoothing: the next pass goes straight to its answer.
    void Reset() { m_HasDistance = false; }

    static void Describe(TypeBuilder<CameraObstacleAvoider>& type);

    void OnActivate() override;
    void OnDeactivate() override;

private:
    /// The free distance from `origin` along `direction` (unit), up to `length`.
    float ClearDistance(Vec3 origin, Vec3 direction, float length) const;
    bool Ignored(const SceneObject& object) const;

    float m_Distance = 0.0f;
    bool m_HasDistance = false;
    bool m_Occluded = false;
};

}  // namespace hw
