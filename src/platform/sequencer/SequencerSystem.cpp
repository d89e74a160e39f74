/*
 * Hands the frame's scaled and unscaled delta to each player in m_Playing, a list that players
 * join and leave themselves; each player picks the delta it uses.
 */
#include "platform/sequencer/SequencerSystem.h"

#include "platform/engine/Engine.h"
#include "platform/sequencer/SequencePlayer.h"

namespace hw {

SequencerSystem& SequencerSystem::Current() {
    return Engine::Current().GetSystem<SequencerSystem>();
}

void SequencerSystem::OnFrameAnimate() {
    const float scaled = m_Engine.time().deltaTime;
    const float unscaled = m_Engine.time().unscaledDeltaTime;
    m_Playing.Walk(
        [&](SequencePlayer& p) { Engine::Guard(&p, "Sequence", [&] { p.Advance(scaled, unscaled); }); });
}

}  // namespace hw
