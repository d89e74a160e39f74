#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/math/Math.h"

namespace hw {

class SceneObject;
class ParticleEffect;

/// The demo scene's stand-in hero, for builds whose content has no playable hero yet: it walks
/// camera-relative on the virtual "Horizontal"/"Vertical" axes over flat ground, turns to face where
/// it goes, jumps on "Jump" (once more in the air), pushes the nearest "Dragable" object ahead of it
/// while "Fire1" is held and it walks into it, and on a "Fire1" press plays its strike effect. It
/// keeps `followCamera` behind and above itself, looking at it. Registered by the runner only.
class DemoWalker final : public Component {
public:
    float speed = 4.0f;
    float turnSpeed = 540.0f;  // degrees per second
    float jumpSpeed = 6.0f;
    float gravity = 18.0f;
    float pushReach = 1.3f;
    Ref<SceneObject> followCamera;
    float cameraDistance = 7.0f;
    float cameraHeight = 3.5f;
    Ref<ParticleEffect> strikeEffect;

    void OnStart() override;
    void OnFrame() override;

    static void Describe(TypeBuilder<DemoWalker>& type);

private:
    Vec3 CameraForward() const;
    void PlaceCamera(float dt);

    float m_VerticalSpeed = 0.0f;
    float m_GroundY = 0.0f;
    bool m_AirJumpUsed = false;
    Vec3 m_CameraPosition{0.0f};
    bool m_CameraPlaced = false;
};

/// Registers the runner's own demo components.
void RegisterDemoTypes(TypeRegistry& registry);

}  // namespace hw
