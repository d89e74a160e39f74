/*
 * Keeps seconds per engine system in a fixed table, filled from the front and searched by pointer,
 * and gives stages their report names. AddSystemTime writes the table and systemSeconds reads it;
 * slots keep their system until Reset empties them.
 */
#include "platform/engine/FrameProfiler.h"

#include <chrono>

namespace hw {

const char* FrameProfiler::StageName(FrameStage stage) {
    switch (stage) {
        case FrameStage::BeginFrame: return "begin_frame";
        case FrameStage::StepHooks: return "step_hooks";
        case FrameStage::StepAnimate: return "step_animate";
        case FrameStage::StepSimulate: return "step_simulate";
        case FrameStage::Starts: return "starts";
        case FrameStage::FrameHooks: return "frame_hooks";
        case FrameStage::Routines: return "routines";
        case FrameStage::Invokes: return "invokes";
        case FrameStage::FrameAnimate: return "frame_animate";
        case FrameStage::LateHooks: return "late_hooks";
        case FrameStage::AfterFrameWork: return "after_frame_work";
        case FrameStage::AfterLateFrame: return "after_late_frame";
        case FrameStage::Destruction: return "destruction";
        case FrameStage::SceneChanges: return "scene_changes";
        case FrameStage::EndOfFrame: return "end_of_frame";
        // Listed without a default label, so compilers can warn when a new stage has no name.
        case FrameStage::Count: break;
    }
    return "?";
}

double FrameProfiler::systemSeconds(const EngineSystem* system) const {
    for (std::size_t i = 0; i < m_SystemCount; ++i)
        if (m_Systems[i].system == system) return m_Systems[i].seconds;
    return 0;
}

// Slots go out in order of first report, so a system's slot can differ from its hint: with hint 2
// but slot 5, the scan finds it.
void FrameProfiler::AddSystemTime(std::size_t hint, const EngineSystem* system, double seconds) {
    // The engine's stage order only changes when a system is created, so the hint nearly always hits.
    if (hint < m_SystemCount && m_Systems[hint].system == system) {
        m_Systems[hint].seconds += seconds;
        return;
    }
    for (std::size_t i = 0; i < m_SystemCount; ++i)
        if (m_Systems[i].system == system) {
            m_Systems[i].seconds += seconds;
            return;
        }
    // Once 48 slots are taken, a new system gets none and systemSeconds returns 0 for it.
    if (m_SystemCount < kMaxSystems) m_Systems[m_SystemCount++] = SystemTime{system, seconds};
}

// The clock's epoch is arbitrary, so only differences between two calls mean anything.
double FrameProfiler::Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void FrameProfiler::Reset() { *this = FrameProfiler{}; }

}  // namespace hw
