#pragma once
#include <cstdint>
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioClipLoader.h"
#include "platform/audio/AudioMixerGroup.h"
#include "platform/audio/AudioMixerLoader.h"
#include "platform/engine/Component.h"

namespace hw {

template <class T>
class TypeBuilder;
class AudioRenderer;

/// Plays a clip. `Play` starts the clip from the beginning (restarting it if it plays) and
/// `isPlaying` is true from that call until `Stop`, the end of a clip that does not loop, or the
/// source going inactive. While the global audio pause is on, playing sources stand still and stay
/// "playing"; one started during the pause starts sounding when the pause is lifted.
///
/// Playback runs in real time (audio ignores the time scale) and is shared with the output device
/// at the end of each frame: changes made during a frame (play, stop, volume) reach the device
/// then, and the playing flag drops at the end of the frame in which the clip ran out. A clip
/// assigned while playing is used from the next `Play`. Sounds are not placed in space: every source
/// is heard at its volume wherever its object is.
class AudioSource final : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    /// The mixer group the source plays through; none: straight to the output.
    std::shared_ptr<AudioMixerGroup> output;
    /// 0..1 (values outside are clamped when mixing).
    float volume = 1.0f;
    /// Playback speed; 1 is normal, 0 holds the sound still. Negative values count as 0.
    float pitch = 1.0f;
    bool loop = false;
    /// Play whenever the source becomes active (the first time at the scene's start).
    bool playOnStart = false;

    bool isPlaying() const { return m_Playing; }
    /// Seconds into the clip; 0 when not playing.
    float time() const { return m_Time; }
    /// Moves a playing sound to `seconds` into its clip (clamped to the clip).
    void SetTime(float seconds);

    void Play();
    void Stop();
    void SetVolume(float value) { volume = value; }

    static void Describe(TypeBuilder<AudioSource>& type);

    void OnActivate() override;
    void OnDeactivate() override;

private:
    friend class AudioSystem;
    /// The end-of-frame exchange with the renderer (under its lock): reads back where a playing
    /// sound got to, then hands over this frame's changes.
    void Sync(AudioRenderer& renderer);
    float Gain() const;

    std::shared_ptr<AudioClip> m_PlayingClip;
    float m_Time = 0.0f;
    bool m_Playing = false;
    bool m_Changed = false;  // play, stop or seek since the last exchange
    std::int32_t m_Voice = -1;
    std::int32_t m_SystemIndex = -1;
};

}  // namespace hw
