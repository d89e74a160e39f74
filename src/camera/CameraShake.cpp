/*
 * Moves a virtual camera's look-at target by random offsets while a timer runs, then puts it back.
 * StartShake records the resting position, the radius and the timer; OnLateFrame uses them frame
 * by frame until the time runs out or StopShake ends the shake. Instances enter a shared static
 * list in OnActivate and leave it in OnDeactivate. The static Shake and Stop walk that list after
 * purging dead handles.
 */
#include "camera/CameraShake.h"

#include <algorithm>

#include "platform/camerarig/VirtualCamera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"

namespace hw {
namespace {
// Enough for every shaker of a scene without growing while shakers come and go.
constexpr std::size_t kReservedShakers = 16;
}  // namespace

std::vector<Ref<CameraShake>> CameraShake::s_Cameras;

void CameraShake::Describe(TypeBuilder<CameraShake>& type) {
    type.Field("Shake_Time", &CameraShake::Shake_Time).Field("Shake_Amount", &CameraShake::Shake_Amount);
    type.Op("StartShake", &CameraShake::StartShake)
        .Op("Shaker", &CameraShake::Shaker)
        .Op("StopShake", &CameraShake::StopShake);
    type.State("m_IsShaking", [](const CameraShake& s) { return s.m_IsShaking; });
    type.State("m_ShakeAmount", [](const CameraShake& s) { return s.m_ShakeAmount; });
    type.State("m_RemainingShakeTime", [](const CameraShake& s) { return s.m_RemainingShakeTime; });
    type.State("m_OriginalLocalPosition", [](const CameraShake& s) {
        return FieldTraits<Vec3>::Write(s.m_OriginalLocalPosition, WriteContext());
    });
}

void CameraShake::OnCreate() {
    m_VirtualCamera = GetComponent<VirtualCamera>();
}

void CameraShake::OnActivate() {
    if (s_Cameras.capacity() < kReservedShakers) s_Cameras.reserve(kReservedShakers);
    s_Cameras.emplace_back(this);
}

void CameraShake::OnDeactivate() {
    // Null handles go too: a destroyed shaker's own handle is already dead here, so comparing with
    // `this` alone would leave its entry behind.
    std::erase_if(s_Cameras, [this](const Ref<CameraShake>& s) { return !s || s.get() == this; });
}

void CameraShake::DropDestroyed() {
    std::erase_if(s_Cameras, [](const Ref<CameraShake>& s) { return !s; });
}

const std::vector<Ref<CameraShake>>& CameraShake::cameras() {
    DropDestroyed();
    return s_Cameras;
}

Transform* CameraShake::Target() const {
    if (m_VirtualCamera && m_VirtualCamera->lookAt) return m_VirtualCamera->lookAt.get();
    if (!m_ReportedNoTarget) {
        // Set once and not cleared here, so a shaker without a target warns a single time although
        // Target() runs on every shaking frame.
        m_ReportedNoTarget = true;
        Log::Warning("CameraShake on " + sceneObject().path() +
                     (m_VirtualCamera ? ": the virtual camera has no look-at target; nothing shakes"
                                      : ": there is no virtual camera on this object; nothing shakes"));
    }
    return nullptr;
}

void CameraShake::StartShake(float amount, float time) {
    // Reading the position during a running shake would take a jittered point as the resting one,
    // and the target would drift a little with each restart.
    if (!m_IsShaking)
        if (Transform* target = Target()) m_OriginalLocalPosition = target->localPosition();
    m_IsShaking = true;
    m_ShakeAmount = amount;
    m_RemainingShakeTime = time;
}

void CameraShake::Shaker() {
    StartShake(Shake_Amount, Shake_Time);
}

void CameraShake::StopShake() {
    if (Transform* target = Target()) m_OriginalLocalPosition = target->localPosition();
    m_IsShaking = false;
    m_ShakeAmount = 0.0f;
    m_RemainingShakeTime = 0.0f;
}

void CameraShake::Shake(float amount, float time) {
    DropDestroyed();
    // The handles are dereferenced unchecked, which relies on the purge just above.
    for (const Ref<CameraShake>& shaker : s_Cameras) shaker->StartShake(amount, time);
}

void CameraShake::Stop() {
    DropDestroyed();
    for (const Ref<CameraShake>& shaker : s_Cameras) shaker->StopShake();
}

void CameraShake::OnLateFrame() {
    if (!m_IsShaking) return;
    Transform* target = Target();
    // The offset is added to the resting position and not to the current one, so jitters don't
    // accumulate: with an amount of 0.05 the target stays within 0.05 units of rest.
    if (target)
        target->SetLocalPosition(m_OriginalLocalPosition +
                                 Random::Shared().InsideUnitSphere() * m_ShakeAmount);
    // The timer runs down even without a target. With 0.5 s left and frames of 0.25 s, the first
    // leaves 0.25 and the second reaches 0, which overwrites that frame's jitter with the resting
    // position.
    m_RemainingShakeTime -= Time::deltaTime();
    if (m_RemainingShakeTime <= 0.0f) {
        m_IsShaking = false;
        if (target) target->SetLocalPosition(m_OriginalLocalPosition);
    }
}

}  // namespace hw
