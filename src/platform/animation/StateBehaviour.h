#pragma once
#include "platform/animation/StateInfo.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace hw {

class StateMachine;
struct StateBehaviourType;

/// Per-state script of a state machine, authored in the controller on a state, a state group or a
/// layer. Each state machine gets its own instances, created from the controller with the authored
/// fields. A behaviour on a group or layer receives the state calls of every state inside it.
///
/// Calls (all from inside the state machine's update, so Time::deltaTime() is the step time for a
/// machine that updates with physics; outer behaviours before inner ones):
/// - OnStateEnter: the update in which the state starts playing (a transition into it begins, or Play);
/// - OnStateUpdate: every later update while it plays, up to but not including the one it ends in;
/// - OnStateExit: the update in which it stops (the transition out of it completes, or Play);
/// - OnStateNoTransitionUpdate: like OnStateUpdate, but only while the state is its layer's current
///   state and no transition runs on that layer, and never on the first such update after entering;
/// - OnStateMachineEnter / OnStateMachineExit: a layer's machine is entered when the state machine
///   starts (and after each reactivation); a group is entered when a state inside it starts from a
///   state outside it, and exited when such a state ends towards a state outside it.
/// Deactivating the state machine calls nothing: the machine starts afresh when it is next active.
class StateBehaviour {
public:
    virtual ~StateBehaviour() = default;

    virtual void OnStateEnter(StateMachine&, const StateInfo&, int /*layer*/) {}
    virtual void OnStateUpdate(StateMachine&, const StateInfo&, int /*layer*/) {}
    virtual void OnStateExit(StateMachine&, const StateInfo&, int /*layer*/) {}
    virtual void OnStateNoTransitionUpdate(StateMachine&, const StateInfo&, int /*layer*/) {}
    virtual void OnStateMachineEnter(StateMachine&, int /*layer*/) {}
    virtual void OnStateMachineExit(StateMachine&, int /*layer*/) {}

    /// The scene component this behaviour works for, linked by that component (a creature brain links
    /// the behaviours of its state machine when it is activated); nullptr when unlinked or destroyed.
    Component* link() const { return m_Link.get(); }
    template <class T>
    T* linked() const {
        return dynamic_cast<T*>(m_Link.get());
    }
    void Link(Component& owner) { m_Link = Ref<Component>(&owner); }
    void Unlink() { m_Link.Reset(); }

    const StateBehaviourType& type() const { return *m_Type; }

private:
    friend class StateMachine;
    friend class StateBehaviourRegistry;
    Ref<Component> m_Link;
    const StateBehaviourType* m_Type = nullptr;
    bool m_SettledAfterEnter = false;  // the first no-transition update since entering has passed
};

}  // namespace hw
