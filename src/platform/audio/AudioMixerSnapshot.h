#pragma once
#include <string>
#include <vector>

namespace hw {

class AudioMixer;

/// A stored setting of every group volume of one mixer. Snapshots belong to their mixer (a shared
/// pointer to a snapshot keeps the mixer alive) and know it.
class AudioMixerSnapshot {
public:
    const std::string& name() const { return m_Name; }
    AudioMixer& mixer() const { return *m_Mixer; }
    /// Volume in decibels of each group, by group index.
    const std::vector<float>& volumes() const { return m_Volumes; }

    /// The mixer moves to this snapshot alone over `seconds` of real time (0: at once).
    void TransitionTo(float seconds);

private:
    friend class AudioMixer;
    AudioMixer* m_Mixer = nullptr;
    std::string m_Name;
    std::vector<float> m_Volumes;
};

}  // namespace hw
