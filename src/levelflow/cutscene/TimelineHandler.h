#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

/// A marker on the hero that the cutscene manager binds: it keeps the hero's state machine, that
/// machine's controller, collider and rigid body for cutscenes that take the hero over.
class TimelineHandler final : public Component {
public:
    Ref<Component> m_Animator;
    Ref<Component> m_Collider;
    Ref<Component> m_Rigidbody;

    void IsTimeLine(bool) {}
    void OnCreate() override;
    static void Describe(TypeBuilder<TimelineHandler>& type);
};

}  // namespace hw
