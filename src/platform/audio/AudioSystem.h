#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioRenderer.h"
#include "platform/engine/EngineSystem.h"

namespace hw {

class Engine;
class AudioSource;
class AudioMixer;

/// The engine's sound: the active audio sources, the global pause flag, the mixers in transition,
/// the renderer that mixes the voices and the output device (the null device unless the runner sets
/// another). Lives as long as the engine, so the pause flag and every playing survivor carry over
/// scene loads. At the end of each frame: the pause flag is handed to the renderer, the device
/// moves on by the real frame time (the null device; a threaded device plays by itself), mixer
/// transitions move on, and every source exchanges its state with its voice.
class AudioSystem final : public EngineSystem {
public:
    explicit AudioSystem(Engine& engine);
    ~AudioSystem() override;

    /// The global audio pause: while set, nothing sounds and no playback moves on.
    bool paused() const { return m_Paused; }
    void SetPaused(bool paused) { m_Paused = paused; }

    /// Replaces the output device; the old one is stopped first. The renderer takes the new
    /// device's rate. A null pointer restores the null device.
    void SetDevice(std::unique_ptr<AudioDevice> device);
    AudioDevice& device() { return *m_Device; }
    AudioRenderer& renderer() { return m_Renderer; }
    /// A source is about to play `clip`: when the device reads samples and the clip's are still to
    /// be made, a headless engine makes them now (fixed frames must sound the same on every run);
    /// otherwise the background worker is asked for them first thing, and the sound starts as soon
    /// as they exist (on a sound card, one or two buffers late at worst).
    void PrepareToPlay(const AudioClip& clip);

    void Add(AudioSource& source);
    void Remove(AudioSource& source);
    std::size_t sourceCount() const { return m_Sources.size(); }
    /// Keeps `mixer` moving until its transition ends (repeated calls are merged).
    void TrackTransition(std::shared_ptr<AudioMixer> mixer);

    void OnEndOfFrame() override;

private:
    Engine& m_Engine;
    AudioRenderer m_Renderer;
    std::unique_ptr<AudioDevice> m_Device;
    std::vector<AudioSource*> m_Sources;
    std::vector<std::shared_ptr<AudioMixer>> m_Transitions;
    bool m_Paused = false;
};

}  // namespace hw
