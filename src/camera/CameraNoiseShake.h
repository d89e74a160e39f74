#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

class FreeLookCamera;
struct NoiseChannel;

/// Shakes the gameplay's free-look cameras by raising the gains of their rigs' noise channels, and
/// lets the gains settle back to an idle sway by one gain unit per second of game time, every frame.
/// `_virtualCamera[0]` is the main free-look camera, `[1]` the fixed one; a camera or rig without a
/// noise channel is passed by.
class CameraNoiseShake : public Component {
public:
    /// One rig's noise channel of one camera, looked up when used, so a camera destroyed or changed
    /// under the shaker is never touched.
    struct ChannelRef {
        Ref<FreeLookCamera> camera;
        int rig = 0;
        NoiseChannel* get() const;
    };

    float IdleAmplitude = 0.1f;
    float IdleFrequency = 1.0f;
    float DefaultShakeAmplitude = 0.5f;
    float DefaultShakeFrequency = 10.0f;
    std::vector<Ref<FreeLookCamera>> _virtualCamera;

    /// Rigs 0, 1, 2 (top, middle, bottom) of `_virtualCamera[0]` and of `_virtualCamera[1]`, taken
    /// before the first frame.
    ChannelRef _perlinTop_FreeLook, _perlinMid_FreeLook, _perlinBottom_FreeLook;
    ChannelRef _perlinTop_Fixed, _perlinMid_Fixed, _perlinBottom_Fixed;

    void ShakeCamera(float duration);
    void Noise_Shake(float duration);
    void ShakeCamera_Custom(float duration, float amplitude, float frequency);
    /// Sets every channel to the shake's gains, waits `duration` seconds of game time, then runs
    /// one settle step. Several may run at once; each sets the gains only at its start.
    virtual Routine ShakeCameraCo(float duration, float amplitude, float frequency);
    /// One settle step: each gain moves towards its idle value by at most the frame time.
    virtual void CameraReset();

    static void Describe(TypeBuilder<CameraNoiseShake>& type);

    void OnStart() override;
    void OnFrame() override;

private:
    template <class F>
    void ForEachChannel(F&& fn);
};

}  // namespace hw
