#pragma once
#include <string>

namespace hw {

class AudioMixer;

/// A bus of an audio mixer: sources routed to it are scaled by its volume and by every parent's.
/// Groups belong to their mixer (a shared pointer to a group keeps the mixer alive).
class AudioMixerGroup {
public:
    const std::string& name() const { return m_Name; }
    AudioMixer& mixer() const { return *m_Mixer; }
    /// Index among the mixer's groups, in file order; the parent's index is lower.
    int index() const { return m_Index; }
    /// -1 for a top-level group.
    int parentIndex() const { return m_Parent; }

private:
    friend class AudioMixer;
    AudioMixer* m_Mixer = nullptr;
    std::string m_Name;
    int m_Index = 0;
    int m_Parent = -1;
};

}  // namespace hw
