#pragma once
#include "platform/engine/ActiveList.h"
#include "platform/engine/EngineSystem.h"

namespace hw {

class Engine;
class SequencePlayer;

/// Moves the playing sequence players on once per frame, after the frame hooks and routines (in
/// game time, or real time for players that ask for it); cost is proportional to what plays.
class SequencerSystem final : public EngineSystem {
public:
    explicit SequencerSystem(Engine& engine) : m_Engine(engine) {}
    static SequencerSystem& Current();

    ActiveList<SequencePlayer>& playing() { return m_Playing; }
    void OnFrameAnimate() override;

private:
    Engine& m_Engine;
    ActiveList<SequencePlayer> m_Playing;
};

}  // namespace hw
