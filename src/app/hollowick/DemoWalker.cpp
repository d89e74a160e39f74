#include "app/hollowick/DemoWalker.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/input/VirtualInput.h"
#include "platform/render/ParticleEffect.h"

namespace hw {

void DemoWalker::Describe(TypeBuilder<DemoWalker>& type) {
    type.Field("speed", &DemoWalker::speed)
        .Field("turnSpeed", &DemoWalker::turnSpeed)
        .Field("jumpSpeed", &DemoWalker::jumpSpeed)
        .Field("gravity", &DemoWalker::gravity)
        .Field("pushReach", &DemoWalker::pushReach)
        .Field("followCamera", &DemoWalker::followCamera)
        .Field("cameraDistance", &DemoWalker::cameraDistance)
        .Field("cameraHeight", &DemoWalker::cameraHeight)
        .Field("strikeEffect", &DemoWalker::strikeEffect);
}

void RegisterDemoTypes(TypeRegistry& registry) {
    if (!registry.Find("DemoWalker")) registry.Register<DemoWalker>("DemoWalker");
}

void DemoWalker::OnStart() {
    m_GroundY = transform().position().y;
}

Vec3 DemoWalker::CameraForward() const {
    Vec3 forward = followCamera ? followCamera->transform().forward() : Vec3Forward();
    // Flattened so that a tilted camera does not shorten the step; one looking straight down has
    // no heading left, and world forward stands in.
    forward.y = 0;
    return SqrMagnitude(forward) > 1e-6f ? Normalized(forward) : Vec3Forward();
}

void DemoWalker::OnFrame() {
    const float dt = Time::deltaTime();
    if (dt <= 0) return;
    Transform& t = transform();
    const Vec3 forward = CameraForward();
    const Vec3 right = Cross(Vec3Up(), forward);
    Vec3 move = right * VirtualInput::GetAxis("Horizontal") + forward * VirtualInput::GetAxis("Vertical");
    // Both axes at 1 give a length of 1.41, cut to 1, while a half-pushed stick keeps its half
    // speed.
    if (SqrMagnitude(move) > 1.0f) move = Normalized(move);

    Vec3 position = t.position();
    const Vec3 step = move * (speed * dt);
    if (SqrMagnitude(move) > 1e-4f) {
        // With x first, the angle is measured from +z: moving along +x gives a yaw of 90 degrees.
        const float yaw = std::atan2(move.x, move.z) * 57.2957795f;
        const float current = t.eulerAngles().y;
        t.SetRotation(Euler(0, MoveTowardsAngle(current, yaw, turnSpeed * dt), 0));
    }

    // Leaning into the crate with "Fire1" held carries it along.
    if (VirtualInput::GetButton("Fire1") && SqrMagnitude(step) > 0) {
        if (SceneObject* crate = Engine::Current().FindWithTag("Dragable")) {
            Vec3 offset = crate->transform().position() - position;
            offset.y = 0;
            // The positive dot product requires a step towards the crate, so walking away never
            // drags it along.
            if (Magnitude(offset) <= pushReach && Dot(offset, step) > 0)
                crate->transform().SetPosition(crate->transform().position() + Vec3(step.x, 0, step.z));
        }
    }
    if (VirtualInput::GetButtonDown("Fire1") && strikeEffect) {
        strikeEffect->Rewind();
        strikeEffect->Play();
    }

    const bool grounded = position.y <= m_GroundY + 1e-4f && m_VerticalSpeed <= 0;
    if (grounded) m_AirJumpUsed = false;
    if (VirtualInput::GetButtonDown("Jump") && (grounded || !m_AirJumpUsed)) {
        // Spends the single air jump, which the next grounded frame gives back.
        if (!grounded) m_AirJumpUsed = true;
        m_VerticalSpeed = jumpSpeed;
    }
    m_VerticalSpeed -= gravity * dt;
    position += step;
    position.y += m_VerticalSpeed * dt;
    if (position.y <= m_GroundY) {
        position.y = m_GroundY;
        m_VerticalSpeed = 0;
    }
    t.SetPosition(position);
    PlaceCamera(dt);
}

void DemoWalker::PlaceCamera(float dt) {
    if (!followCamera) return;
    Transform& camera = followCamera->transform();
    // Trail the walker from where the camera already is, so steering stays camera-relative.
    const Vec3 target = transform().position();
    Vec3 behind = camera.position() - target;
    behind.y = 0;
    behind = SqrMagnitude(behind) > 1e-4f ? Normalized(behind) : -transform().forward();
    // Swing slowly round behind the walker, so it is mostly seen from the back.
    const Vec3 back = -transform().forward();
    // The exponential keeps the swing's pace independent of the frame rate, about 1.3 % of the way
    // per frame at 60 fps. The tiny x offset keeps a length to normalize when the two directions
    // cancel out.
    behind = Normalized(Lerp(behind, back, 1.0f - std::exp(-0.8f * dt)) + Vec3(1e-4f, 0, 0));
    const Vec3 wanted = target + behind * cameraDistance + Vec3(0, cameraHeight, 0);
    // The first placement jumps straight to the wanted spot; later ones ease towards it.
    m_CameraPosition = m_CameraPlaced ? Lerp(m_CameraPosition, wanted, 1.0f - std::exp(-6.0f * dt)) : wanted;
    m_CameraPlaced = true;
    camera.SetPosition(m_CameraPosition);
    camera.SetRotation(LookRotation(Normalized(target + Vec3(0, 1.0f, 0) - m_CameraPosition), Vec3Up()));
}

}  // namespace hw
