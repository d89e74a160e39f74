#pragma once
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/audio/AudioMixerGroup.h"
#include "platform/audio/AudioMixerSnapshot.h"

namespace hw {

/// An audio mixer asset: a tree of groups with volumes in decibels, and snapshots that store a
/// volume for every group. The mixer's current volumes start at the groups' authored ones and move
/// when the game transitions to a snapshot or to a weighted blend of snapshots. Mixers loaded from
/// content are shared for the run, so their state carries over scene loads.
///
/// Transitions run in real time (audio ignores the time scale); the audio system moves them on at
/// the end of each frame. A blend with zero time takes effect at once, which the cutscene audio
/// track relies on, calling it every frame without allocating.
class AudioMixer : public std::enable_shared_from_this<AudioMixer> {
public:
    /// Volumes at or below this are silence.
    static constexpr float kSilentDecibels = -80.0f;
    static constexpr float kMaxDecibels = 20.0f;

    /// Builds a mixer from its file content (see docs/audio.md); nullptr with `problem` set to
    /// "field: what is wrong" when the description is bad.
    static std::shared_ptr<AudioMixer> Parse(const nlohmann::json& description, std::string name,
                                             std::string& problem);

    const std::string& name() const { return m_Name; }
    std::size_t groupCount() const { return m_Groups.size(); }
    /// nullptr when there is no such group or snapshot.
    std::shared_ptr<AudioMixerGroup> FindGroup(std::string_view name);
    std::shared_ptr<AudioMixerSnapshot> FindSnapshot(std::string_view name);

    /// Current volume of a group alone, in decibels.
    float volume(const AudioMixerGroup& group) const;
    /// Linear gain of a group: its volume and every parent's, multiplied.
    float gain(const AudioMixerGroup& group) const;

    /// Moves every group towards Σ weightᵢ · snapshotᵢ / Σ weightᵢ over `seconds` of real time (0 or
    /// less: at once). Snapshots of other mixers and negative or non-finite weights are ignored (with
    /// a log line); when no weight is left the mixer stays as it is. The spans must be equally long.
    void TransitionToSnapshots(std::span<const std::shared_ptr<AudioMixerSnapshot>> snapshots,
                               std::span<const float> weights, float seconds);
    bool transitioning() const { return m_TransitionLeft > 0.0f; }
    /// Moves a running transition on by `seconds`; the audio system calls it each frame.
    void AdvanceTransition(float seconds);

private:
    AudioMixer() = default;
    void StartTransition(float seconds);

    std::string m_Name;
    std::vector<AudioMixerGroup> m_Groups;
    std::vector<AudioMixerSnapshot> m_Snapshots;
    std::vector<float> m_Current;  // decibels per group
    std::vector<float> m_From;
    std::vector<float> m_Target;
    std::vector<float> m_Blend;  // scratch for the weighted sum, sized with the groups
    float m_TransitionTime = 0.0f;
    float m_TransitionLeft = 0.0f;
};

}  // namespace hw
