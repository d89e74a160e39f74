#pragma once
#include <string>
#include <vector>

#include "TestWorld.h"
#include "platform/animation/StateBehaviourRegistry.h"
#include "platform/animation/StateMachine.h"

namespace hw::test {

inline std::string AnimatorFixture(const std::string& name) {
    return std::string(HW_TEST_FIXTURES) + "/animators/" + name;
}

/// A scene with one object "Hero" carrying a state machine on `controller` (a fixture file name),
/// `machineFields` added to the state machine (",\"speed\": 2") and `components` after it.
inline std::string HeroScene(const std::string& controller, const std::string& machineFields = "",
                             const std::string& components = "") {
    return R"({"format": 1, "objects": [{"name": "Hero", "components": [{"type": "StateMachine", "controller": ")" +
           AnimatorFixture(controller) + "\"" + machineFields + "}" + components + "]}]}";
}

/// Every call the test behaviours and components record, in order.
inline std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
}

/// The name of a state of the fixtures, from its info.
inline std::string StateName(const StateInfo& info) {
    static const char* const names[] = {"Idle", "Move", "Pose",       "Fall",         "Attack", "Pace",
                                        "Hurt", "Walk", "Locomotion", "NimbetCombo1", "Turning"};
    for (const char* n : names)
        if (info.IsName(n)) return n;
    return info.valid() ? "?" : "-";
}

/// Receives clip events by name.
class EventRecorder : public Component {
public:
    void PlayStep(int foot) { Trace().push_back("PlayStep " + std::to_string(foot)); }
    void MeleeAttackStart(int throwing) { Trace().push_back("MeleeAttackStart " + std::to_string(throwing)); }
    void MeleeAttackEnd() { Trace().push_back("MeleeAttackEnd"); }
    void Finished() { Trace().push_back("Finished"); }
    static void Describe(TypeBuilder<EventRecorder>& type) {
        type.Op("PlayStep", &EventRecorder::PlayStep)
            .Op("MeleeAttackStart", &EventRecorder::MeleeAttackStart)
            .Op("MeleeAttackEnd", &EventRecorder::MeleeAttackEnd)
            .Op("Finished", &EventRecorder::Finished);
    }
};

/// Takes the root motion itself, as the hero moves its capsule: it moves the object by `gain` times
/// the machine's delta and keeps what it was given.
class MotionBody : public Component {
public:
    float gain = 2;
    int calls = 0;
    float lastDeltaTime = 0;
    Vec3 received{0.0f};
    void OnRootMotion() override {
        ++calls;
        lastDeltaTime = Time::deltaTime();
        const StateMachine& m = *GetComponent<StateMachine>();
        received += m.deltaPosition();
        transform().SetPosition(transform().position() + gain * m.deltaPosition());
    }
    static void Describe(TypeBuilder<MotionBody>& type) { type.Field("gain", &MotionBody::gain); }
};

class StepCounter : public Component {
public:
    int steps = 0;
    void OnPhysicsStep() override { ++steps; }
};

/// Records every call as "label:Call:State".
class TraceBehaviour : public StateBehaviour {
public:
    std::string label;
    int updates = 0;
    void OnStateEnter(StateMachine&, const StateInfo& s, int) override { Record("Enter", s); }
    void OnStateUpdate(StateMachine&, const StateInfo& s, int) override {
        ++updates;
        Record("Update", s);
    }
    void OnStateExit(StateMachine&, const StateInfo& s, int) override { Record("Exit", s); }
    void OnStateNoTransitionUpdate(StateMachine&, const StateInfo& s, int) override { Record("Settled", s); }
    void OnStateMachineEnter(StateMachine&, int) override { Trace().push_back(label + ":MachineEnter"); }
    void OnStateMachineExit(StateMachine&, int) override { Trace().push_back(label + ":MachineExit"); }
    static void Describe(StateBehaviourBuilder<TraceBehaviour>& type) {
        type.Field("label", &TraceBehaviour::label);
    }

private:
    void Record(const char* call, const StateInfo& s) {
        Trace().push_back(label + ":" + call + ":" + StateName(s));
    }
};

/// Links the state machine's trace behaviours to itself when activated, as creature brains do.
class TraceBrain : public Component {
public:
    int linked = 0;
    void OnActivate() override {
        linked = GetComponent<StateMachine>()->LinkBehaviours<TraceBehaviour>(*this);
    }
};

inline void RegisterAnimationTestTypes() {
    RegisterAllTypes();
    TypeRegistry& types = TypeRegistry::Global();
    types.Register<EventRecorder, Component>("EventRecorder");
    types.Register<MotionBody, Component>("MotionBody");
    types.Register<StepCounter, Component>("StepCounter");
    types.Register<TraceBrain, Component>("TraceBrain");
    StateBehaviourRegistry::Global().Register<TraceBehaviour>("TraceBehaviour");
    Trace().clear();
}

}  // namespace hw::test
