/*
 * Shakes cameras by writing amplitude and frequency gains into the noise channels of up to two
 * free-look cameras, three rigs each. OnStart binds the six channel references, and the shake
 * calls all end in ShakeCameraCo, which sets the gains at once. OnFrame runs CameraReset every
 * frame, so the gains start sinking back to idle straight after a shake begins, also while its
 * routine is still waiting.
 */
#include "camera/CameraNoiseShake.h"

#include "platform/camerarig/FreeLookCamera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/math/Math.h"

namespace hw {

// The result can be null and is meant for immediate use; ForEachChannel asks again on every pass.
NoiseChannel* CameraNoiseShake::ChannelRef::get() const {
    FreeLookCamera* c = camera.get();
    return c ? c->rig(rig).noiseChannel() : nullptr;
}

void CameraNoiseShake::Describe(TypeBuilder<CameraNoiseShake>& type) {
    type.Field("IdleAmplitude", &CameraNoiseShake::IdleAmplitude)
        .Field("IdleFrequency", &CameraNoiseShake::IdleFrequency)
        .Field("DefaultShakeAmplitude", &CameraNoiseShake::DefaultShakeAmplitude)
        .Field("DefaultShakeFrequency", &CameraNoiseShake::DefaultShakeFrequency)
        .Field("_virtualCamera", &CameraNoiseShake::_virtualCamera);
    // The name "ShakeCameraCo" leads to ShakeCamera_Custom, which starts the routine, and not to
    // the routine function itself.
    type.Op("ShakeCamera", &CameraNoiseShake::ShakeCamera)
        .Op("Noise_Shake", &CameraNoiseShake::Noise_Shake)
        .Op("ShakeCamera_Custom", &CameraNoiseShake::ShakeCamera_Custom)
        .Op("ShakeCameraCo", &CameraNoiseShake::ShakeCamera_Custom)
        .Op("CameraReset", &CameraNoiseShake::CameraReset);
}

void CameraNoiseShake::OnStart() {
    // An empty reference stands in for a list entry that does not exist, so a short list gives
    // channels that resolve to null. A missing second camera is not reported.
    const Ref<FreeLookCamera> none;
    const Ref<FreeLookCamera>& main = _virtualCamera.size() > 0 ? _virtualCamera[0] : none;
    const Ref<FreeLookCamera>& fixed = _virtualCamera.size() > 1 ? _virtualCamera[1] : none;
    if (!main) Log::Warning("CameraNoiseShake on " + sceneObject().path() + ": _virtualCamera[0] is not set");
    _perlinTop_FreeLook = {main, FreeLookCamera::kTopRig};
    _perlinMid_FreeLook = {main, FreeLookCamera::kMiddleRig};
    _perlinBottom_FreeLook = {main, FreeLookCamera::kBottomRig};
    _perlinTop_Fixed = {fixed, FreeLookCamera::kTopRig};
    _perlinMid_Fixed = {fixed, FreeLookCamera::kMiddleRig};
    _perlinBottom_Fixed = {fixed, FreeLookCamera::kBottomRig};
    CameraReset();
}

void CameraNoiseShake::OnFrame() {
    CameraReset();
}

template <class F>
void CameraNoiseShake::ForEachChannel(F&& fn) {
    for (const ChannelRef* ref : {&_perlinTop_FreeLook, &_perlinMid_FreeLook, &_perlinBottom_FreeLook,
                                  &_perlinTop_Fixed, &_perlinMid_Fixed, &_perlinBottom_Fixed})
        if (NoiseChannel* channel = ref->get()) fn(*channel);
}

void CameraNoiseShake::CameraReset() {
    // Both gains share one step in gain units. From the default shake, amplitude needs 0.4 s to go
    // from 0.5 to 0.1, while frequency needs 9 s to go from 10 to 1.
    const float step = Time::deltaTime();
    ForEachChannel([&](NoiseChannel& channel) {
        channel.amplitudeGain = MoveTowards(channel.amplitudeGain, IdleAmplitude, step);
        channel.frequencyGain = MoveTowards(channel.frequencyGain, IdleFrequency, step);
    });
}

void CameraNoiseShake::ShakeCamera(float duration) {
    ShakeCamera_Custom(duration, DefaultShakeAmplitude, DefaultShakeFrequency);
}

void CameraNoiseShake::Noise_Shake(float duration) {
    ShakeCamera(duration);
}

// The routine's handle is not kept, so a new shake does not stop an earlier one.
void CameraNoiseShake::ShakeCamera_Custom(float duration, float amplitude, float frequency) {
    StartRoutine(ShakeCameraCo(duration, amplitude, frequency));
}

Routine CameraNoiseShake::ShakeCameraCo(float duration, float amplitude, float frequency) {
    // Gains are overwritten, not added, so a weaker shake started during a stronger one lowers
    // them.
    ForEachChannel([&](NoiseChannel& channel) {
        channel.amplitudeGain = amplitude;
        channel.frequencyGain = frequency;
    });
    co_await Wait(duration);  // scaled game time
    // One settle step on top of those made by OnFrame; it does not jump to the idle values.
    CameraReset();
}

}  // namespace hw
