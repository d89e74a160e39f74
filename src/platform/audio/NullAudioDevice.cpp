#include "platform/audio/NullAudioDevice.h"

#include <cmath>

#include "platform/audio/AudioRenderer.h"

namespace hw {

void NullAudioDevice::OnFrame(float realDeltaTime) {
    if (!m_Renderer || !(realDeltaTime > 0.0f)) return;
    m_PendingFrames += static_cast<double>(realDeltaTime) * m_SampleRate;
    // A hair of tolerance: 1/60 s in single precision is a fraction of a frame short of 735 frames.
    const double whole = std::floor(m_PendingFrames + 1e-3);
    m_PendingFrames -= whole;
    if (whole > 0.0) m_Renderer->Advance(static_cast<std::size_t>(whole));
}

}  // namespace hw
