#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimationHash.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/StateBehaviour.h"
#include "platform/animation/StateInfo.h"
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

class BoundCall;
struct OperationDesc;

enum class AnimationUpdateMode : std::uint8_t {
    Normal,          // once per rendered frame, in scaled frame time
    AnimatePhysics,  // once per physics step, in step time
};
HW_ENUM_NAMES(AnimationUpdateMode, {"Normal", AnimationUpdateMode::Normal},
              {"AnimatePhysics", AnimationUpdateMode::AnimatePhysics});

/// The animation state machine of one scene object: plays the controller's layers of states, moves
/// between them by their transitions, writes curve parameters, fires clip events on the object's
/// components, produces root motion and drives the state behaviours. Updated by the AnimationSystem.
///
/// One update (see docs/animation-format.md for the full rules): per layer, pending Play/CrossFade
/// requests, time, transitions with their enter/exit calls; then the behaviours' update calls; then
/// curve parameters; then clip events; then root motion. A machine whose effective time step
/// (deltaTime × speed) is 0 does not update at all: no time, transitions, calls, events or motion.
///
/// Parameters, states and tags are named by ids (`Hash(name)`, computed once); every call taking a
/// name also takes the id. Unknown names and type mismatches are logged once per machine and name.
class StateMachine final : public Component {
public:
    std::shared_ptr<AnimatorController> controller;
    /// With it on, each update's root motion goes to the object's components that override
    /// OnRootMotion (they move the body themselves, reading deltaPosition and deltaRotation), or,
    /// when there are none, straight to the transform.
    bool applyRootMotion = false;
    AnimationUpdateMode updateMode = AnimationUpdateMode::Normal;
    /// Multiplies the time of every layer, root motion and transition; 0 freezes the machine.
    float speed = 1;

    static constexpr int Hash(std::string_view name) { return AnimationHash(name); }

    // ---- Parameters ----
    void SetFloat(int id, float value);
    void SetFloat(std::string_view name, float value);
    float GetFloat(int id);
    float GetFloat(std::string_view name);
    void SetInteger(int id, int value);
    void SetInteger(std::string_view name, int value);
    int GetInteger(int id);
    int GetInteger(std::string_view name);
    void SetBool(int id, bool value);
    void SetBool(std::string_view name, bool value);
    /// Reads bools and triggers.
    bool GetBool(int id);
    bool GetBool(std::string_view name);
    /// A trigger stays set until a transition that tests it is taken, or it is reset.
    void SetTrigger(int id);
    void SetTrigger(std::string_view name);
    void ResetTrigger(int id);
    void ResetTrigger(std::string_view name);
    bool HasParameter(int id);

    // ---- States ----
    int layerCount();
    int GetLayerIndex(std::string_view name);
    float GetLayerWeight(int layer);
    void SetLayerWeight(int layer, float weight);
    /// The layer's current state; before the first update, its default state at time 0.
    StateInfo GetCurrentStateInfo(int layer);
    /// The state a running transition leads to; empty (ids 0) when no transition runs.
    StateInfo GetNextStateInfo(int layer);
    bool IsInTransition(int layer);
    /// Switches to the state at the next update, without a transition, starting at `normalizedTime`.
    /// Playing the current state again restarts it. Layer -1 is the first layer that has the state.
    void Play(int stateId, int layer = -1, float normalizedTime = 0);
    void Play(std::string_view state, int layer = -1, float normalizedTime = 0);
    /// Starts a transition of `duration` seconds to the state at the next update; a transition already
    /// running completes at once first. The target starts `fixedTimeOffset` seconds in.
    void CrossFadeInFixedTime(int stateId, float duration, int layer = -1, float fixedTimeOffset = 0);
    void CrossFadeInFixedTime(std::string_view state, float duration, int layer = -1,
                              float fixedTimeOffset = 0);

    // ---- Root motion of the last update (world space; zero while frozen) ----
    Vec3 deltaPosition() const { return m_DeltaPosition; }
    /// A turn about the object's up axis: the new rotation is rotation * deltaRotation.
    Quat deltaRotation() const { return m_DeltaRotation; }

    // ---- Behaviours ----
    template <class B>
    void GetBehaviours(std::vector<B*>& out) {
        Prepare();
        for (const auto& b : m_Behaviours)
            if (auto* t = dynamic_cast<B*>(b.get())) out.push_back(t);
    }
    template <class B>
    B* GetBehaviour() {
        Prepare();
        for (const auto& b : m_Behaviours)
            if (auto* t = dynamic_cast<B*>(b.get())) return t;
        return nullptr;
    }
    /// Links every behaviour of type B to `owner`; returns how many there were.
    template <class B>
    int LinkBehaviours(Component& owner) {
        Prepare();
        int n = 0;
        for (const auto& b : m_Behaviours)
            if (auto* t = dynamic_cast<B*>(b.get())) {
                t->Link(owner);
                ++n;
            }
        return n;
    }

    /// Replaces the controller; the machine starts afresh with it (behaviours are new instances).
    void SetController(std::shared_ptr<AnimatorController> newController);

    /// Runs one update of `deltaTime` seconds (the AnimationSystem calls this; so can tests).
    void Advance(float deltaTime);

    static void Describe(TypeBuilder<StateMachine>& type);

    void OnActivate() override;
    void OnDeactivate() override;

private:
    struct Playback {
        int state = -1;
        double time = 0;        // normalised
        double previous = 0;    // normalised time before this update's advance
        float advanced = 0;     // seconds of state time played in this update (for root motion)
        bool inclusive = true;  // events exactly at `previous` fire: the state started there
    };
    enum class RequestKind : std::uint8_t { None, Play, CrossFade };
    struct Request {
        RequestKind kind = RequestKind::None;
        int state = -1;
        float time = 0;      // Play: normalised start; CrossFade: offset in seconds
        float duration = 0;  // CrossFade: seconds
    };
    struct Layer {
        Playback current, next;
        Playback ended;        // the state that ended in this update, for its last events
        bool started = false;  // the layer's machine and its first state were entered
        bool inTransition = false;
        bool transitionFixed = true;
        float transitionDuration = 0;  // seconds, or the source state's normalised time
        float transitionElapsed = 0;
        float weight = 1;
        Request request;
        bool currentEntered = false, nextEntered = false;  // entered in this update
        std::vector<std::uint8_t> groupEntered;
    };
    struct ParameterValue {
        float f = 0;
        int i = 0;
    };
    struct EventReceiver {
        Ref<Component> target;
        const TypeInfo* owner = nullptr;
        const OperationDesc* op = nullptr;
        std::unique_ptr<BoundCall> call;  // null: call the parameterless operation
    };

    // Set-up.
    void Prepare();
    void Build();
    void Restart();
    void BindEvents();
    std::uint64_t ComponentSignature() const;

    // Parameters.
    int Parameter(int id, std::string_view name, AnimatorParameterType type, bool write);
    void WriteFloat(int id, std::string_view name, float value);
    void WriteInt(int id, std::string_view name, AnimatorParameterType type, int value);
    const ParameterValue* Read(int id, std::string_view name, AnimatorParameterType type);
    void WarnOnce(std::int64_t key, const std::string& text);
    std::string Prefix() const;

    // The update.
    void UpdateLayer(int layerIndex, float dt);
    void Enqueue(std::string_view name, int id, int layer, RequestKind kind, float time, float duration);
    void ApplyRequest(int layerIndex);
    void StartLayer(int layerIndex);
    void Enter(int layerIndex, const Playback& p);
    void EnterGroup(int layerIndex, int group);
    void ExitState(int layerIndex, const Playback& p);
    void LeaveGroups(int layerIndex);
    bool Plays(const Layer& l, int group) const;
    void StartTransition(int layerIndex, int target, float duration, bool fixed, float offset);
    void FinishTransition(int layerIndex);
    const StateTransition* ChooseTransition(int layerIndex);
    bool ConditionsHold(const StateTransition& t) const;
    void ConsumeTriggers(const StateTransition& t);
    void CallUpdates(int layerIndex);
    void WriteCurves();
    void FireEvents(int layerIndex, const Playback& p);
    void ApplyRootMotion();

    // Queries.
    float StateSpeed(const AnimatorState& s) const;
    float StateLength(const AnimatorState& s) const;
    /// The one or two clips a state plays now, with their weights.
    int Motions(const AnimatorState& s, int clips[2], float weights[2]) const;
    StateInfo Info(int layerIndex, const Playback& p) const;
    bool ValidLayer(int layer);
    float TransitionWeight(const Layer& l) const;
    void AddRootMotion(const Playback& p, float weight, Vec3& distance, float& turnDegrees) const;

    // Dumps.
    Json DumpLayers() const;
    Json DumpParameters() const;

    // Operations for event hooks (names in content).
    void PlayOp(std::string state) { Play(std::string_view(state)); }
    void SetTriggerOp(std::string name) { SetTrigger(std::string_view(name)); }
    void ResetTriggerOp(std::string name) { ResetTrigger(std::string_view(name)); }
    void SetBoolOp(std::string name, bool value) { SetBool(std::string_view(name), value); }
    void SetFloatOp(std::string name, float value) { SetFloat(std::string_view(name), value); }
    void SetIntegerOp(std::string name, int value) { SetInteger(std::string_view(name), value); }

    std::shared_ptr<AnimatorController> m_Built;  // the controller the run-time state was built for
    std::vector<ParameterValue> m_Parameters;
    std::vector<Layer> m_Layers;
    std::vector<std::unique_ptr<StateBehaviour>> m_Behaviours;
    std::vector<float> m_CurveValues;  // scratch per curve slot
    std::vector<float> m_CurveLayer;
    std::vector<std::uint8_t> m_CurveHas;
    std::vector<EventReceiver> m_Receivers;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_EventReceivers;  // per event: [begin, end)
    std::uint64_t m_BoundSignature = 0;
    bool m_EventsBound = false;
    std::vector<std::int64_t> m_Warned;
    Vec3 m_DeltaPosition{0.0f};
    Quat m_DeltaRotation = QuatIdentity();
    bool m_Updating = false;
    bool m_RestartPending = false;
    friend class AnimationSystem;
    std::int32_t m_SystemIndex = -1;
};

}  // namespace hw
