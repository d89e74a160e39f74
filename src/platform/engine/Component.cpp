/*
 * Forwards a component's calls to its owner object or to the current engine, which keeps the
 * routines and delayed calls. The enabled flag is the one piece of state changed here.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Engine.h"

namespace hw {

Component::~Component() = default;

const std::string& Component::tag() const { return m_Owner->tag(); }
bool Component::CompareTag(std::string_view tag) const { return m_Owner->CompareTag(tag); }

bool Component::isActiveAndEnabled() const { return m_Enabled && m_Owner->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
    if (m_Enabled == enabled) return;
    m_Enabled = enabled;
    // Until the owner is live and OnCreate has run, only the flag changes; the engine reads it
    // when it activates the object's components.
    if (!m_Owner->m_HierarchyApplied || !m_Created) return;
    Engine& engine = Engine::Current();
    if (enabled)
        engine.ActivateComponent(*this);
    else
        engine.DeactivateComponent(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) { return Engine::Current().StartRoutine(*this, std::move(routine)); }
void Component::StopRoutine(RoutineHandle handle) { Engine::Current().StopRoutine(handle); }
void Component::StopAllRoutines() { Engine::Current().StopAllRoutines(*this); }
void Component::Invoke(std::string_view operation, float delay) { Engine::Current().Invoke(*this, operation, delay); }

}  // namespace hw
