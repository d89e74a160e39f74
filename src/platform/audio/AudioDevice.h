#pragma once

namespace hw {

class AudioRenderer;

/// Where the mixed sound goes. A device either pulls buffers from the renderer on its own thread
/// (the desktop runner's SDL device calls `AudioRenderer::Render` from its callback) or is driven
/// by the frame (the null device). The audio system owns its device and starts it with the renderer
/// it will read; the renderer outlives the device's use of it.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    /// The output rate in frames per second; fixed while the device is open.
    virtual int sampleRate() const = 0;
    /// Called once when the device takes over; from then on it may read `renderer`.
    virtual void Start(AudioRenderer& renderer) = 0;
    /// Called before the device is dropped; after it returns the device must not touch the renderer.
    virtual void Stop() = 0;
    /// Called on the main thread once per frame, before the frame's changes reach the voices, with
    /// the real (unscaled) frame time. Devices with their own thread do nothing here.
    virtual void OnFrame(float realDeltaTime) { (void)realDeltaTime; }
    /// Whether the device reads samples (a sound card does; the null device only moves positions
    /// on). Deferred clips are made before they sound only for devices that read them.
    virtual bool readsSamples() const { return true; }
};

}  // namespace hw
