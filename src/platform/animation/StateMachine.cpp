/*
 * Plays an animator controller for one scene object: each layer holds a current state and, during
 * a blend, a next one, both moved along in normalised time. Parameter and layer calls go through
 * Prepare, which builds or resets the run-time arrays to fit the controller, while Play and
 * CrossFadeInFixedTime only leave a request for UpdateLayer to apply. Advance works in a fixed
 * order: states and transitions, behaviour updates, curve-driven parameters, clip events, root
 * motion. All layers share one set of parameters, so a trigger spent by one layer is gone for the
 * later ones. Hooks run in the middle of this, so rebuilds and restarts wait while m_Updating is
 * set.
 */
#include "platform/animation/StateMachine.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/AnimationSystem.h"
#include "platform/animation/StateBehaviourRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace hw {
namespace {

// However far one update jumps, an event fires at most this many times in it.
constexpr int kMaxPassesPerUpdate = 8;

// Keys of the once-per-machine warnings: the id in the high bits, the kind of problem in the low byte.
enum WarningKind : std::int64_t {
    kNoController = 1,
    kNoParameter,
    kWrongType,
    kNotFinite,
    kCurveDriven,
    kNoLayer,
    kNoState,
    kNoReceiver,
    kBadEventArgs,
};
// Two problems of one id get different keys: id 5 with kWrongType (3) gives 5 * 256 + 3 = 1283. A
// kind must stay below 256, or it would run into the id.
std::int64_t WarningKey(int id, WarningKind kind) {
    return (static_cast<std::int64_t>(id) << 8) | kind;
}

const char* TypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Int:
            return "int";
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Trigger:
            return "trigger";
    }
    return "?";
}

// Calls made by id pass an empty name, so a warning can only show the number for them.
std::string Quoted(int id, std::string_view name) {
    return name.empty() ? "with id " + std::to_string(id) : "\"" + std::string(name) + "\"";
}

/// How many times playback from `from` to `to` (normalised) passes `at`: once at most for a clip that
/// plays once, once per pass for a looping one. `inclusive`: a point exactly at `from` counts (the
/// state started there in this update).
int Crossings(double from, double to, double at, bool inclusive, bool repeating) {
    double count = 0;
    if (to >= from) {
        if (!repeating) return ((inclusive ? at >= from : at > from) && at <= to) ? 1 : 0;
        // Shifting by `at` puts the event's occurrences on whole numbers, so the passes are the
        // integers in the span. From 0.9 to 2.3 with at = 0.25 the span is 0.65 to 2.05, and
        // floor(2.05) - floor(0.65) = 2 passes, at 1.25 and 2.25. An integer exactly at lo belongs
        // to the previous update and is left out unless `inclusive`.
        const double lo = from - at, hi = to - at;
        count = inclusive ? std::floor(hi) - std::ceil(lo) + 1 : std::floor(hi) - std::floor(lo);
    } else {
        if (!repeating) return ((inclusive ? at <= from : at < from) && at >= to) ? 1 : 0;
        const double lo = to - at, hi = from - at;
        // Backwards, playback starts at hi, so ceil replaces floor to leave out hi and keep lo.
        // From 1.25 to 0.25 with at = 0.25 the span is 0 to 1, and ceil(1) - ceil(0) = 1 counts
        // only the arrival at 0.25.
        count = inclusive ? std::floor(hi) - std::ceil(lo) + 1 : std::ceil(hi) - std::ceil(lo);
    }
    // Clamped while still a double, since the count of a huge jump might not fit an int.
    return static_cast<int>(std::clamp(count, 0.0, static_cast<double>(kMaxPassesPerUpdate)));
}

/// The point of a clip at a state's normalised time: wrapped for looping clips, held at the ends
/// for the others.
float ClipTime(const AnimationClip& clip, double time) {
    // Subtracting the floor also wraps times below zero, which backward playback reaches: -0.25
    // becomes 0.75.
    if (clip.loop) return static_cast<float>(time - std::floor(time));
    return static_cast<float>(std::clamp(time, 0.0, 1.0));
}

}  // namespace

// ---- Set-up ---------------------------------------------------------------------------------------

void StateMachine::Describe(TypeBuilder<StateMachine>& type) {
    type.Field("controller", &StateMachine::controller)
        .Field("applyRootMotion", &StateMachine::applyRootMotion)
        .Field("updateMode", &StateMachine::updateMode)
        .Field("speed", &StateMachine::speed);
    type.Op("Play", &StateMachine::PlayOp)
        .Op("SetTrigger", &StateMachine::SetTriggerOp)
        .Op("ResetTrigger", &StateMachine::ResetTriggerOp)
        .Op("SetBool", &StateMachine::SetBoolOp)
        .Op("SetFloat", &StateMachine::SetFloatOp)
        .Op("SetInteger", &StateMachine::SetIntegerOp);
    // Both dumps are const and build nothing; before the first Prepare they show the controller's
    // defaults.
    type.State("layers", [](const StateMachine& m) { return m.DumpLayers(); });
    type.State("parameters", [](const StateMachine& m) { return m.DumpParameters(); });
}

void StateMachine::OnActivate() {
    Engine::Current().GetSystem<AnimationSystem>().Add(*this);
}

void StateMachine::OnDeactivate() {
    if (AnimationSystem* system = Engine::Current().FindSystem<AnimationSystem>()) system->Remove(*this);
    // Like a fresh object the next time it is active: default states, default parameters.
    m_RestartPending = true;
}

// Only stores the pointer. Prepare notices that it differs from m_Built and rebuilds, so a change
// made by a hook waits until the running update, which works on m_Built, is over.
void StateMachine::SetController(std::shared_ptr<AnimatorController> newController) {
    controller = std::move(newController);
}

void StateMachine::Prepare() {
    // Never rebuilt inside an update: the update walks the run-time state.
    if (m_Updating) return;
    // Build ends in Restart, so a new controller needs no separate restart.
    if (controller != m_Built)
        Build();
    else if (m_RestartPending)
        Restart();
}

// Sizes the run-time arrays to match the controller index for index; parameter, layer, behaviour,
// curve slot and event numbers are used later as direct indices. m_Warned is kept, so a warning
// already given is not repeated after a rebuild.
void StateMachine::Build() {
    m_Built = controller;
    m_Layers.clear();
    m_Parameters.clear();
    m_Behaviours.clear();
    m_Receivers.clear();
    m_EventReceivers.clear();
    m_EventsBound = false;
    if (!m_Built) return;
    const AnimatorController& c = *m_Built;
    m_Parameters.resize(c.parameters().size());
    m_Layers.resize(c.layers().size());
    // One flag per state group: set once its enter hooks run, cleared when it is left.
    for (std::size_t i = 0; i < m_Layers.size(); ++i)
        m_Layers[i].groupEntered.assign(c.layers()[i].groups.size(), 0);
    m_Behaviours.reserve(c.behaviours().size());
    // The order must follow c.behaviours(), because layers, groups and states name their
    // behaviours by slot number in this array.
    for (const BehaviourDesc& desc : c.behaviours()) {
        LoadContext ctx(desc.location, "");  // the fields were checked when the controller loaded
        m_Behaviours.push_back(StateBehaviourRegistry::Create(*desc.type, desc.desc, ctx));
    }
    const std::size_t slots = c.curveParameters().size();
    m_CurveValues.assign(slots, 0.0f);
    m_CurveLayer.assign(slots, 0.0f);
    m_CurveHas.assign(slots, 0);
    // Each event starts with an empty receiver range; BindEvents fills in the real ones when an
    // event first fires.
    m_EventReceivers.assign(static_cast<std::size_t>(c.eventCount()), {0, 0});
    Restart();
}

// Goes back to the controller's defaults without calling exit hooks: what was playing is simply
// dropped, and parameter values and layer weights set since then are lost.
void StateMachine::Restart() {
    m_RestartPending = false;
    m_DeltaPosition = Vec3Zero();
    m_DeltaRotation = QuatIdentity();
    if (!m_Built) return;
    const AnimatorController& c = *m_Built;
    for (std::size_t i = 0; i < m_Parameters.size(); ++i)
        m_Parameters[i] = {c.parameters()[i].defaultFloat, c.parameters()[i].defaultInt};
    for (std::size_t i = 0; i < m_Layers.size(); ++i) {
        Layer& l = m_Layers[i];
        // The flags are moved out before the layer is overwritten and put back afterwards, which
        // keeps one entry per group. EnterGroup and LeaveGroups index them without a range check.
        std::vector<std::uint8_t> groups = std::move(l.groupEntered);
        std::fill(groups.begin(), groups.end(), 0);
        l = Layer();
        l.groupEntered = std::move(groups);
        l.current.state = c.layers()[i].defaultState;
        // The base layer has full weight whatever the controller says, and SetLayerWeight leaves
        // layer 0 alone too.
        l.weight = i == 0 ? 1.0f : c.layers()[i].weight;
    }
    // The behaviour objects outlive a restart, so their flag has to be cleared by hand.
    for (const auto& b : m_Behaviours) b->m_SettledAfterEnter = false;
}

// Folds the ids of the live components, in order, into one number, so FireEvents can detect a
// changed set without comparing lists. Destroying a component changes the value even while it is
// still listed.
std::uint64_t StateMachine::ComponentSignature() const {
    std::uint64_t h = 1469598103934665603ull;
    for (const Component* c : sceneObject().components())
        if (!c->destroyed()) h = (h ^ c->instanceId()) * 1099511628211ull;
    return h;
}

// Looks up the receivers of each clip event once, so that firing needs no search by name.
// Receivers of one event lie side by side in m_Receivers, and m_EventReceivers holds their
// half-open range: three events with 2, 0 and 1 receivers, met in that order, get {0, 2}, {2, 2}
// and {2, 3}.
void StateMachine::BindEvents() {
    m_EventsBound = true;
    m_BoundSignature = ComponentSignature();
    m_Receivers.clear();
    const std::vector<Component*>& components = sceneObject().components();
    for (const AnimationClip& clip : m_Built->clips()) {
        for (const ClipEvent& event : clip.events) {
            const auto begin = static_cast<std::uint32_t>(m_Receivers.size());
            for (Component* c : components) {
                if (c->destroyed()) continue;
                const TypeInfo* owner = nullptr;
                // `owner` receives the type that goes with the operation; FireEvents needs it to
                // turn the component pointer into the one the operation is called on.
                const OperationDesc* op = c->type().FindOperation(
                    event.operation, event.hasArgs ? detail::ArgumentCount(event.args) : 0, &owner);
                if (!op) continue;
                EventReceiver r;
                r.target = Ref<Component>(c);
                r.owner = owner;
                r.op = op;
                const std::string where = "event \"" + event.operation + "\" of clip \"" + clip.name + "\"";
                // Arguments are bound here once per receiver and kept in r.call, so firing does
                // not go through the event data again.
                if (event.hasArgs) {
                    LoadContext ctx(m_Built->file(), "");
                    ctx.SetObjectPath(c->type().name);
                    r.call = op->bind(event.args, ctx, where);
                    ctx.ResolveReferences([](const ReferenceSpec&, std::string& problem) -> Object* {
                        problem = "an event argument cannot refer to scene objects";
                        return nullptr;
                    });
                    if (!r.call) {
                        // Keyed by the event and not the component, so several components that
                        // fail on one event give a single warning. Only the failing component is
                        // skipped; others can still receive the event.
                        WarnOnce(WarningKey(event.index, kBadEventArgs),
                                 Prefix() + (ctx.errors().empty() ? where + ": bad arguments"
                                                                  : ctx.errors().front()));
                        continue;
                    }
                } else if (!op->call0) {
                    WarnOnce(WarningKey(event.index, kBadEventArgs),
                             Prefix() + where + ": " + c->type().name + "." + event.operation + " takes " +
                                 std::to_string(op->arity) + " argument(s) and the event gives none");
                    continue;
                }
                m_Receivers.push_back(std::move(r));
            }
            const auto end = static_cast<std::uint32_t>(m_Receivers.size());
            m_EventReceivers[static_cast<std::size_t>(event.index)] = {begin, end};
            // Also true if components had the operation but none could be bound. The key comes
            // from the clip and operation names, so the same pair is reported once even if the
            // clip has that event several times.
            if (begin == end)
                WarnOnce(WarningKey(AnimationHash(clip.name + "." + event.operation), kNoReceiver),
                         Prefix() + "no component takes the event \"" + event.operation + "\" of clip \"" +
                             clip.name + "\"");
        }
    }
}

// ---- Parameters -----------------------------------------------------------------------------------

std::string StateMachine::Prefix() const {
    return "StateMachine on " + sceneObject().path() + ": ";
}

// Remembers each key for the life of the machine, so a call repeated every frame logs only once.
// The caller builds the text before the key is checked.
void StateMachine::WarnOnce(std::int64_t key, const std::string& text) {
    if (std::find(m_Warned.begin(), m_Warned.end(), key) != m_Warned.end()) return;
    m_Warned.push_back(key);
    Log::Warning(text, this);
}

// The common gate for reads and writes: it brings the machine up to date, then gives an index
// valid for both the controller's parameters and m_Parameters, or -1 after a warning. Callers must
// test for -1 before indexing.
int StateMachine::Parameter(int id, std::string_view name, AnimatorParameterType type, bool write) {
    Prepare();
    if (!m_Built) {
        WarnOnce(kNoController, Prefix() + "no controller");
        return -1;
    }
    const int index = m_Built->FindParameter(id);
    if (index < 0) {
        WarnOnce(WarningKey(id, kNoParameter), Prefix() + "no parameter " + Quoted(id, name));
        return -1;
    }
    const AnimatorParameter& p = m_Built->parameters()[index];
    // A trigger may be read as a bool, since both live in the integer field, but SetBool on a
    // trigger is refused as a wrong type.
    const bool readsBool =
        !write && type == AnimatorParameterType::Bool && p.type == AnimatorParameterType::Trigger;
    if (p.type != type && !readsBool) {
        WarnOnce(WarningKey(id, kWrongType), Prefix() + "parameter \"" + p.name + "\" is a " +
                                                 TypeName(p.type) + ", not a " + TypeName(type));
        return -1;
    }
    return index;
}

void StateMachine::WriteFloat(int id, std::string_view name, float value) {
    const int i = Parameter(id, name, AnimatorParameterType::Float, true);
    if (i < 0) return;
    const AnimatorParameter& p = m_Built->parameters()[i];
    // A NaN or infinity stored here could spread through state speeds and blend weights into
    // playback times, so the old value is kept instead.
    if (!std::isfinite(value)) {
        WarnOnce(WarningKey(id, kNotFinite),
                 Prefix() + "parameter \"" + p.name + "\" takes finite numbers only");
        return;
    }
    // WriteCurves overwrites these parameters in each full update, so a value set here would not
    // last.
    if (p.curveSlot >= 0) {
        WarnOnce(WarningKey(id, kCurveDriven),
                 Prefix() + "parameter \"" + p.name + "\" is written by clip curves");
        return;
    }
    m_Parameters[i].f = value;
}

// Serves ints, bools and triggers alike: all three are kept in `i`, with bools and triggers as 0
// or 1. The type is passed only for the check.
void StateMachine::WriteInt(int id, std::string_view name, AnimatorParameterType type, int value) {
    const int i = Parameter(id, name, type, true);
    if (i >= 0) m_Parameters[i].i = value;
}

// The pointer leads into m_Parameters and is valid only until the next rebuild, so callers copy
// the value out at once. Null means the read was refused and a warning given.
const StateMachine::ParameterValue* StateMachine::Read(int id, std::string_view name,
                                                       AnimatorParameterType type) {
    const int i = Parameter(id, name, type, false);
    return i < 0 ? nullptr : &m_Parameters[i];
}

void StateMachine::SetFloat(int id, float value) {
    WriteFloat(id, {}, value);
}
void StateMachine::SetFloat(std::string_view name, float value) {
    WriteFloat(Hash(name), name, value);
}
float StateMachine::GetFloat(int id) {
    const ParameterValue* v = Read(id, {}, AnimatorParameterType::Float);
    return v ? v->f : 0.0f;
}
float StateMachine::GetFloat(std::string_view name) {
    const ParameterValue* v = Read(Hash(name), name, AnimatorParameterType::Float);
    return v ? v->f : 0.0f;
}
void StateMachine::SetInteger(int id, int value) {
    WriteInt(id, {}, AnimatorParameterType::Int, value);
}
void StateMachine::SetInteger(std::string_view name, int value) {
    WriteInt(Hash(name), name, AnimatorParameterType::Int, value);
}
int StateMachine::GetInteger(int id) {
    const ParameterValue* v = Read(id, {}, AnimatorParameterType::Int);
    return v ? v->i : 0;
}
int StateMachine::GetInteger(std::string_view name) {
    const ParameterValue* v = Read(Hash(name), name, AnimatorParameterType::Int);
    return v ? v->i : 0;
}
void StateMachine::SetBool(int id, bool value) {
    WriteInt(id, {}, AnimatorParameterType::Bool, value ? 1 : 0);
}
void StateMachine::SetBool(std::string_view name, bool value) {
    WriteInt(Hash(name), name, AnimatorParameterType::Bool, value ? 1 : 0);
}
bool StateMachine::GetBool(int id) {
    const ParameterValue* v = Read(id, {}, AnimatorParameterType::Bool);
    return v && v->i != 0;
}
bool StateMachine::GetBool(std::string_view name) {
    const ParameterValue* v = Read(Hash(name), name, AnimatorParameterType::Bool);
    return v && v->i != 0;
}
// The trigger stays set until a transition that tests it is taken, ResetTrigger clears it or the
// machine restarts. Setting it twice before that counts once.
void StateMachine::SetTrigger(int id) {
    WriteInt(id, {}, AnimatorParameterType::Trigger, 1);
}
void StateMachine::SetTrigger(std::string_view name) {
    WriteInt(Hash(name), name, AnimatorParameterType::Trigger, 1);
}
void StateMachine::ResetTrigger(int id) {
    WriteInt(id, {}, AnimatorParameterType::Trigger, 0);
}
void StateMachine::ResetTrigger(std::string_view name) {
    WriteInt(Hash(name), name, AnimatorParameterType::Trigger, 0);
}

// Answers without a warning, unlike the getters, which report a missing parameter and return 0 or
// false.
bool StateMachine::HasParameter(int id) {
    Prepare();
    return m_Built && m_Built->FindParameter(id) >= 0;
}

// ---- Layers and state queries ---------------------------------------------------------------------

bool StateMachine::ValidLayer(int layer) {
    // Prepare comes first so that, outside an update, the index is checked against the controller
    // now assigned and not a replaced one.
    Prepare();
    if (m_Built && layer >= 0 && layer < static_cast<int>(m_Layers.size())) return true;
    if (!m_Built)
        WarnOnce(kNoController, Prefix() + "no controller");
    else
        WarnOnce(WarningKey(layer, kNoLayer), Prefix() + "no layer " + std::to_string(layer));
    return false;
}

int StateMachine::layerCount() {
    // Without a controller this gives 0, because Build leaves m_Layers empty.
    Prepare();
    return static_cast<int>(m_Layers.size());
}

int StateMachine::GetLayerIndex(std::string_view name) {
    Prepare();
    return m_Built ? m_Built->FindLayer(name) : -1;
}

float StateMachine::GetLayerWeight(int layer) {
    return ValidLayer(layer) ? m_Layers[layer].weight : 0.0f;
}

void StateMachine::SetLayerWeight(int layer, float weight) {
    // The base layer and non-finite weights are ignored without a warning. Other weights are held
    // to 0..1, which keeps the layer mix in WriteCurves between its two inputs.
    if (ValidLayer(layer) && layer > 0 && std::isfinite(weight)) m_Layers[layer].weight = Clamp01(weight);
}

StateInfo StateMachine::GetCurrentStateInfo(int layer) {
    return ValidLayer(layer) ? Info(layer, m_Layers[layer].current) : StateInfo();
}

StateInfo StateMachine::GetNextStateInfo(int layer) {
    // Outside a transition `next` holds no valid state, so Info must not be asked about it.
    if (!ValidLayer(layer) || !m_Layers[layer].inTransition) return StateInfo();
    return Info(layer, m_Layers[layer].next);
}

bool StateMachine::IsInTransition(int layer) {
    return ValidLayer(layer) && m_Layers[layer].inTransition;
}

// The machine's own speed is not included, as Advance has already put it into dt. The parameter
// scales the state's speed: 2 with a parameter of -0.5 gives -1, which plays backwards.
float StateMachine::StateSpeed(const AnimatorState& s) const {
    return s.speedParameter < 0 ? s.speed : s.speed * m_Parameters[s.speedParameter].f;
}

// Picks the clips a state plays now and their weights, which sum to 1. Returns how many entries
// were filled: 0 for an empty state, 1 for a single clip or a value at or beyond the ends of the
// blend, else 2. Entries past the count are left unset.
int StateMachine::Motions(const AnimatorState& s, int clips[2], float weights[2]) const {
    if (s.clip >= 0) {
        clips[0] = s.clip;
        weights[0] = 1;
        return 1;
    }
    if (s.blend.empty()) return 0;
    const float v = m_Parameters[s.blendParameter].f;
    const std::size_t last = s.blend.size() - 1;
    // Finds the first threshold not below v, which needs the motions sorted by rising threshold.
    // With thresholds 0, 2, 6 and v = 3 it stops at index 2, so the motions at 2 and 6 blend with
    // t = (3 - 2) / (6 - 2) = 0.25, giving weights 0.75 and 0.25.
    std::size_t hi = 0;
    while (hi <= last && s.blend[hi].threshold < v) ++hi;
    if (hi == 0 || hi > last) {
        clips[0] = s.blend[hi == 0 ? 0 : last].clip;
        weights[0] = 1;
        return 1;
    }
    const BlendMotion& a = s.blend[hi - 1];
    const BlendMotion& b = s.blend[hi];
    // The divisor cannot be zero: the search ensures a.threshold < v <= b.threshold.
    const float t = (v - a.threshold) / (b.threshold - a.threshold);
    clips[0] = a.clip;
    weights[0] = 1 - t;
    clips[1] = b.clip;
    weights[1] = t;
    return 2;
}

// Length in seconds, averaged by blend weight: clips of 1 s and 2 s at 0.75 and 0.25 give 1.25 s.
// Both clips run on the same normalised time, so they stay in step while the length changes with
// the blend parameter.
float StateMachine::StateLength(const AnimatorState& s) const {
    int clips[2];
    float weights[2];
    const int n = Motions(s, clips, weights);
    if (n == 0) return 1;  // an empty state lasts a second
    float length = 0;
    for (int i = 0; i < n; ++i) length += weights[i] * m_Built->clips()[clips[i]].length;
    return length;
}

StateInfo StateMachine::Info(int layerIndex, const Playback& p) const {
    const AnimatorState& s = m_Built->layers()[layerIndex].states[p.state];
    StateInfo info;
    info.shortNameHash = s.id;
    info.fullPathHash = s.fullPathId;
    info.tagHash = s.tagId;
    info.normalizedTime = static_cast<float>(p.time);
    info.length = StateLength(s);
    info.speed = StateSpeed(s);
    info.loop = s.loop;
    return info;
}

// The share of the next state; the current one gets the rest. Elapsed and duration are in the same
// unit, seconds or passes of the source state, so 0.1 out of 0.4 gives 0.25 either way.
float StateMachine::TransitionWeight(const Layer& l) const {
    if (!l.inTransition) return 0;
    return l.transitionDuration > 0 ? Clamp01(l.transitionElapsed / l.transitionDuration) : 1.0f;
}

// ---- Requests -------------------------------------------------------------------------------------

void StateMachine::Enqueue(std::string_view name, int id, int layer, RequestKind kind, float time,
                           float duration) {
    // Checks a request and stores it; nothing changes state here. UpdateLayer applies it, so a
    // hook that asks for a layer already updated in this pass is served in the next update. `time`
    // is normalised for Play and in seconds for CrossFade.
    Prepare();
    if (!m_Built) {
        WarnOnce(kNoController, Prefix() + "no controller");
        return;
    }
    int state = -1;
    // Layer -1 takes the first layer that has the state. If none has it, `layer` stays -1 and the
    // warning says so.
    if (layer == -1) {
        for (int i = 0; i < static_cast<int>(m_Layers.size()) && state < 0; ++i)
            if ((state = m_Built->FindState(i, id)) >= 0) layer = i;
    } else if (ValidLayer(layer)) {
        state = m_Built->FindState(layer, id);
    } else {
        return;
    }
    if (state < 0) {
        WarnOnce(WarningKey(id, kNoState),
                 Prefix() + "no state " + Quoted(id, name) +
                     (layer < 0 ? " in any layer" : " in layer " + std::to_string(layer)));
        return;
    }
    // Bad numbers become 0 instead of cancelling the request, so the state change still happens.
    if (!std::isfinite(time)) time = 0;
    if (!std::isfinite(duration) || duration < 0) duration = 0;
    // A layer holds one request: a later call replaces an earlier one that has not been applied
    // yet.
    m_Layers[layer].request = {kind, state, time, duration};
}

void StateMachine::Play(int stateId, int layer, float normalizedTime) {
    Enqueue({}, stateId, layer, RequestKind::Play, normalizedTime, 0);
}
void StateMachine::Play(std::string_view state, int layer, float normalizedTime) {
    Enqueue(state, Hash(state), layer, RequestKind::Play, normalizedTime, 0);
}
void StateMachine::CrossFadeInFixedTime(int stateId, float duration, int layer, float fixedTimeOffset) {
    Enqueue({}, stateId, layer, RequestKind::CrossFade, fixedTimeOffset, duration);
}
void StateMachine::CrossFadeInFixedTime(std::string_view state, float duration, int layer,
                                        float fixedTimeOffset) {
    Enqueue(state, Hash(state), layer, RequestKind::CrossFade, fixedTimeOffset, duration);
}

// Carries out the stored request at the start of the layer's update, before time moves on, so the
// new state already advances in this update.
void StateMachine::ApplyRequest(int li) {
    Layer& l = m_Layers[li];
    // Copied and cleared before any hook runs, so a request made by one of those hooks survives
    // for the next update.
    const Request r = l.request;
    l.request = Request();
    if (r.kind == RequestKind::Play) {
        const Playback oldCurrent = l.current;
        const Playback oldNext = l.next;
        const bool hadNext = l.inTransition;
        // The layer is switched to the new state before the hooks run. Exit hooks that query the
        // machine see the new state, and LeaveGroups keeps the groups that the new state shares
        // with the old one.
        l.inTransition = false;
        l.next = Playback();
        l.current = Playback{r.state, r.time, r.time, 0, true};
        if (hadNext) ExitState(li, oldNext);
        ExitState(li, oldCurrent);
        LeaveGroups(li);
        Enter(li, l.current);
        l.currentEntered = true;
    } else {
        // A layer blends two states at most, so a running blend is completed first and its target
        // becomes the source of the new one.
        if (l.inTransition) FinishTransition(li);
        const AnimatorState& target = m_Built->layers()[li].states[r.state];
        // The offset comes in seconds but playback time is normalised: 0.5 s into a 2 s state is
        // 0.25.
        StartTransition(li, r.state, r.duration, true, r.time / StateLength(target));
    }
    // What ended here played nothing in this update: its events fired in earlier ones.
    l.ended.state = -1;
}

// ---- Entering and leaving states ------------------------------------------------------------------

void StateMachine::StartLayer(int li) {
    // Runs on the layer's first update after a build or restart. Enter hooks go from the outside
    // in: the layer's behaviours, the groups, then the state.
    Layer& l = m_Layers[li];
    l.started = true;
    // A Play before the first update chooses the first state instead of the default one.
    if (l.request.kind == RequestKind::Play) {
        l.current = Playback{l.request.state, l.request.time, l.request.time, 0, true};
        l.request = Request();
    }
    for (int slot : m_Built->layers()[li].behaviours) {
        StateBehaviour* b = m_Behaviours[slot].get();
        Engine::Guard(this, "OnStateMachineEnter", [&] { b->OnStateMachineEnter(*this, li); });
    }
    Enter(li, l.current);
    l.currentEntered = true;
    // A cross-fade already waiting, or asked for by the enter hooks just run, starts at once. A
    // Play asked for by those hooks waits for the next update.
    if (l.request.kind == RequestKind::CrossFade) ApplyRequest(li);
}

// Enters a group after its parents, so outer hooks run before inner ones. The recursion ends at a
// top-level group or at one already entered; the flag keeps a move between states of one group
// from entering it again.
void StateMachine::EnterGroup(int li, int group) {
    if (group < 0) return;
    Layer& l = m_Layers[li];
    if (l.groupEntered[group]) return;
    const StateGroup& g = m_Built->layers()[li].groups[group];
    EnterGroup(li, g.parent);
    l.groupEntered[group] = 1;
    for (int slot : g.behaviours) {
        StateBehaviour* b = m_Behaviours[slot].get();
        Engine::Guard(this, "OnStateMachineEnter", [&] { b->OnStateMachineEnter(*this, li); });
    }
}

// Runs the enter hooks for a playback that the caller has already put into the layer, so queries
// made by the hooks find it there.
void StateMachine::Enter(int li, const Playback& p) {
    const AnimatorState& s = m_Built->layers()[li].states[p.state];
    EnterGroup(li, s.group);
    // Taken once, after the group hooks, so all behaviours of the state get the same values even
    // if one of them changes a parameter.
    const StateInfo info = Info(li, p);
    for (int slot : s.behaviours) {
        StateBehaviour* b = m_Behaviours[slot].get();
        b->m_SettledAfterEnter = false;
        Engine::Guard(this, "OnStateEnter", [&] { b->OnStateEnter(*this, info, li); });
    }
}

// Runs only the state's own exit hooks. The caller follows with LeaveGroups once the layer no
// longer holds the old state.
void StateMachine::ExitState(int li, const Playback& p) {
    const AnimatorState& s = m_Built->layers()[li].states[p.state];
    const StateInfo info = Info(li, p);
    for (int slot : s.behaviours) {
        StateBehaviour* b = m_Behaviours[slot].get();
        Engine::Guard(this, "OnStateExit", [&] { b->OnStateExit(*this, info, li); });
    }
}

bool StateMachine::Plays(const Layer& l, int group) const {
    // The layer's index is worked out from its address, so `l` must be an element of m_Layers and
    // never a copy.
    const AnimatorLayer& layer = m_Built->layers()[&l - m_Layers.data()];
    auto inside = [&](const Playback& p) {
        for (int g = layer.states[p.state].group; g >= 0; g = layer.groups[g].parent)
            if (g == group) return true;
        return false;
    };
    return inside(l.current) || (l.inTransition && inside(l.next));
}

// Leaves each entered group that neither the current state nor the next one of a blend lies in.
// During a blend the source's groups therefore stay entered until FinishTransition.
void StateMachine::LeaveGroups(int li) {
    // Groups are stored parents first, so walking backwards leaves inner groups before outer ones.
    const std::vector<StateGroup>& groups = m_Built->layers()[li].groups;
    for (std::size_t g = groups.size(); g-- > 0;) {
        Layer& l = m_Layers[li];
        if (!l.groupEntered[g] || Plays(l, static_cast<int>(g))) continue;
        l.groupEntered[g] = 0;
        for (int slot : groups[g].behaviours) {
            StateBehaviour* b = m_Behaviours[slot].get();
            Engine::Guard(this, "OnStateMachineExit", [&] { b->OnStateMachineExit(*this, li); });
        }
    }
}

// ---- Transitions ----------------------------------------------------------------------------------

bool StateMachine::ConditionsHold(const StateTransition& t) const {
    // All conditions must hold, so a transition without any is always allowed. Greater and Less
    // read the float or the integer field by parameter type; the other modes use the integer
    // field.
    for (const TransitionCondition& c : t.conditions) {
        const ParameterValue& v = m_Parameters[c.parameter];
        const bool isFloat = m_Built->parameters()[c.parameter].type == AnimatorParameterType::Float;
        bool holds = false;
        switch (c.mode) {
            case ConditionMode::Greater:
                holds = isFloat ? v.f > c.threshold : v.i > c.intThreshold;
                break;
            case ConditionMode::Less:
                holds = isFloat ? v.f < c.threshold : v.i < c.intThreshold;
                break;
            case ConditionMode::Equals:
                holds = v.i == c.intThreshold;
                break;
            case ConditionMode::NotEqual:
                holds = v.i != c.intThreshold;
                break;
            case ConditionMode::If:
                holds = v.i != 0;
                break;
            case ConditionMode::IfNot:
                holds = v.i == 0;
                break;
        }
        if (!holds) return false;
    }
    return true;
}

// Called only for the transition actually taken, so a trigger tested by a rejected one stays set.
// Clearing it lets one SetTrigger cause one transition, and later layers in the same update
// already see it as 0.
void StateMachine::ConsumeTriggers(const StateTransition& t) {
    for (const TransitionCondition& c : t.conditions)
        if (m_Built->parameters()[c.parameter].type == AnimatorParameterType::Trigger)
            m_Parameters[c.parameter].i = 0;
}

// Returns the first transition that is ready, so the order in the controller is the priority, with
// any-state transitions ahead of the state's own. The pointer leads into m_Built, which cannot be
// replaced during an update.
const StateTransition* StateMachine::ChooseTransition(int li) {
    const Layer& l = m_Layers[li];
    const AnimatorLayer& layer = m_Built->layers()[li];
    const AnimatorState& s = layer.states[l.current.state];
    auto ready = [&](const StateTransition& t) {
        if (!ConditionsHold(t)) return false;
        if (!t.hasExitTime) return true;
        // For a looping state an exit time below 1 comes round in each pass, so it must be crossed
        // in this very update. With 0.75, a step from 2.7 to 2.8 qualifies and one from 2.8 to 2.9
        // does not; a condition that turns true late waits for the next pass. Other exit times
        // count from the state's start and stay reached.
        if (s.loop && t.exitTime < 1)
            return Crossings(l.current.previous, l.current.time, t.exitTime, l.current.inclusive, true) > 0;
        return l.current.time >= t.exitTime;
    };
    for (const StateTransition& t : layer.anyStateTransitions)
        if ((t.target != l.current.state || t.canTransitionToSelf) && ready(t)) return &t;
    for (const StateTransition& t : s.transitions)
        if (ready(t)) return &t;
    return nullptr;
}

// Switches at once or begins a blend. `duration` is in seconds if `fixed`, else in passes of the
// source state; `offset` is the normalised time at which the target starts.
void StateMachine::StartTransition(int li, int target, float duration, bool fixed, float offset) {
    Layer& l = m_Layers[li];
    // Previous and current time are equal and the start is inclusive, so an event exactly at the
    // offset still fires, although nothing has been played yet.
    const Playback start{target, offset, offset, 0, true};
    if (duration <= 0) {
        // No blend: the source ends and the target starts in this update, in that order.
        l.ended = l.current;
        l.current = start;
        l.inTransition = false;
        ExitState(li, l.ended);
        LeaveGroups(li);
        Enter(li, l.current);
        l.currentEntered = true;
        return;
    }
    l.next = start;
    l.inTransition = true;
    l.transitionFixed = fixed;
    l.transitionDuration = duration;
    l.transitionElapsed = 0;
    Enter(li, l.next);
    // Marks the state as entered in this update, so CallUpdates leaves out its OnStateUpdate until
    // the next one.
    l.nextEntered = true;
}

// Ends the blend by making the next state current, keeping its time. The source is kept in `ended`
// so that FireEvents can still fire the events it passed in this update.
void StateMachine::FinishTransition(int li) {
    Layer& l = m_Layers[li];
    l.ended = l.current;
    l.current = l.next;
    l.next = Playback();
    l.inTransition = false;
    // A short cross-fade can begin and end in the same update; the entered mark must move along,
    // or the new state would get its enter and update hooks together.
    l.currentEntered = l.nextEntered;
    l.nextEntered = false;
    ExitState(li, l.ended);
    LeaveGroups(li);
}

// ---- The update -----------------------------------------------------------------------------------

void StateMachine::UpdateLayer(int li, float dt) {
    // Moves one layer on by dt: first a pending start or request, then time, then transitions.
    // Transitions are chosen only while no blend runs, so only a request can cut a blend short.
    Layer& l = m_Layers[li];
    const AnimatorLayer& layer = m_Built->layers()[li];
    l.ended.state = -1;
    l.currentEntered = l.nextEntered = false;
    if (!l.started)
        StartLayer(li);
    else if (l.request.kind != RequestKind::None)
        ApplyRequest(li);

    // Turns elapsed time into normalised time. With dt 0.1, speed 2 and length 4 s, `advanced` is
    // 0.2 s, used by root motion, and `time` grows by 0.05. `previous` keeps the old time for
    // Crossings.
    auto advance = [&](Playback& p) {
        const AnimatorState& s = layer.states[p.state];
        p.previous = p.time;
        p.advanced = dt * StateSpeed(s);
        p.time += p.advanced / StateLength(s);
    };
    advance(l.current);
    if (l.inTransition) {
        advance(l.next);
        // Absolute values let a blend progress during backward playback as well. In a non-fixed
        // blend of 0.25, a 2 s source that moves 0.1 s adds 0.05, a fifth of the blend.
        l.transitionElapsed += l.transitionFixed
                                   ? std::fabs(dt)
                                   : static_cast<float>(std::fabs(l.current.time - l.current.previous));
        if (l.transitionElapsed >= l.transitionDuration) FinishTransition(li);
    } else if (const StateTransition* t = ChooseTransition(li)) {
        ConsumeTriggers(*t);
        StartTransition(li, t->target, t->duration, t->fixedDuration, t->offset);
    }
}

// Calls the update hooks for states that were already entered before this update. A Play or
// cross-fade asked for here is only queued, so the states cannot change under the loops.
void StateMachine::CallUpdates(int li) {
    Layer& l = m_Layers[li];
    const AnimatorLayer& layer = m_Built->layers()[li];
    if (!l.currentEntered && !layer.states[l.current.state].behaviours.empty()) {
        const AnimatorState& s = layer.states[l.current.state];
        const StateInfo info = Info(li, l.current);
        const bool settled = !l.inTransition;
        for (int slot : s.behaviours) {
            StateBehaviour* b = m_Behaviours[slot].get();
            Engine::Guard(this, "OnStateUpdate", [&] { b->OnStateUpdate(*this, info, li); });
            // The first update outside a transition only sets the flag, and
            // OnStateNoTransitionUpdate follows from the second one on. Enter clears the flag
            // again.
            if (!settled) continue;
            if (!b->m_SettledAfterEnter)
                b->m_SettledAfterEnter = true;
            else
                Engine::Guard(this, "OnStateNoTransitionUpdate",
                              [&] { b->OnStateNoTransitionUpdate(*this, info, li); });
        }
    }
    if (l.inTransition && !l.nextEntered && !layer.states[l.next.state].behaviours.empty()) {
        const AnimatorState& s = layer.states[l.next.state];
        const StateInfo info = Info(li, l.next);
        for (int slot : s.behaviours) {
            StateBehaviour* b = m_Behaviours[slot].get();
            Engine::Guard(this, "OnStateUpdate", [&] { b->OnStateUpdate(*this, info, li); });
        }
    }
}

// Computes the curve-driven parameters from the bottom layer up, each layer blended over the
// result so far by its weight. It runs after the transitions were chosen, so conditions see the
// previous update's values, while events and root motion see the new ones.
void StateMachine::WriteCurves() {
    const std::vector<int>& curveParameters = m_Built->curveParameters();
    const std::size_t slots = curveParameters.size();
    if (slots == 0) return;
    const auto& parameters = m_Built->parameters();
    // Starts from the defaults and not from the last values, so a parameter returns to its default
    // when no playing clip drives it.
    for (std::size_t s = 0; s < slots; ++s) m_CurveValues[s] = parameters[curveParameters[s]].defaultFloat;
    for (std::size_t li = 0; li < m_Layers.size(); ++li) {
        const Layer& l = m_Layers[li];
        const AnimatorLayer& layer = m_Built->layers()[li];
        std::fill(m_CurveLayer.begin(), m_CurveLayer.end(), 0.0f);
        std::fill(m_CurveHas.begin(), m_CurveHas.end(), 0);
        const float w = TransitionWeight(l);
        auto add = [&](const Playback& p, float weight) {
            int clips[2];
            float weights[2];
            const int n = Motions(layer.states[p.state], clips, weights);
            for (int m = 0; m < n; ++m) {
                const AnimationClip& clip = m_Built->clips()[clips[m]];
                const float t = ClipTime(clip, p.time);
                for (std::size_t s = 0; s < slots; ++s) {
                    const int curve = clip.curveOfSlot[s];
                    // A clip without this curve contributes the value from the layers below, so it
                    // does not drag the blend towards 0. With 2 below and a curve at 4 weighted
                    // 0.75, the result is 0.75 * 4 + 0.25 * 2 = 3.5.
                    const float v = curve >= 0 ? clip.curves[curve].curve.Evaluate(t) : m_CurveValues[s];
                    m_CurveLayer[s] += weight * weights[m] * v;
                    if (curve >= 0) m_CurveHas[s] = 1;
                }
            }
        };
        add(l.current, l.inTransition ? 1 - w : 1.0f);
        if (l.inTransition) add(l.next, w);
        for (std::size_t s = 0; s < slots; ++s)
            if (m_CurveHas[s]) m_CurveValues[s] = LerpUnclamped(m_CurveValues[s], m_CurveLayer[s], l.weight);
    }
    // Written only at the end, because Motions reads blend parameters from m_Parameters while the
    // layers are being summed.
    for (std::size_t s = 0; s < slots; ++s) m_Parameters[curveParameters[s]].f = m_CurveValues[s];
}

// Fires the events passed between the previous and the present time, once per pass. Neither the
// layer's weight nor the share of a blend between states is considered.
void StateMachine::FireEvents(int li, const Playback& p) {
    const AnimatorState& s = m_Built->layers()[li].states[p.state];
    int clips[2];
    float weights[2];
    const int n = Motions(s, clips, weights);
    if (n == 0) return;
    // In a blend only the clip with the greatest weight fires, so blended steps do not double up.
    const int clipIndex = n == 2 && weights[1] > weights[0] ? clips[1] : clips[0];
    const AnimationClip& clip = m_Built->clips()[clipIndex];
    for (const ClipEvent& event : clip.events) {
        const int passes = Crossings(p.previous, p.time, event.time, p.inclusive, clip.loop);
        if (passes == 0) continue;
        // Checked before each event that fires, since the call before it may have added or
        // destroyed components. The ranges are read only afterwards, because binding rewrites
        // them.
        if (!m_EventsBound || ComponentSignature() != m_BoundSignature) BindEvents();
        const auto [begin, end] = m_EventReceivers[static_cast<std::size_t>(event.index)];
        for (int pass = 0; pass < passes; ++pass)
            for (std::uint32_t r = begin; r < end; ++r) {
                const EventReceiver& receiver = m_Receivers[r];
                Component* c = receiver.target.get();
                // An earlier receiver may have destroyed this one since the binding.
                if (!c) continue;
                void* self = receiver.owner->toSelf(c);
                Engine::Guard(c, receiver.op->name.c_str(), [&] {
                    if (receiver.call)
                        receiver.call->Call(self);
                    else
                        receiver.op->call0(self);
                });
            }
    }
}

// Adds one playback's share of movement and turn. `advanced` is already in seconds with all speeds
// included, so velocity 2 at weight 0.5 over 0.1 s adds 0.1. A missing scale parameter counts as
// 1.
void StateMachine::AddRootMotion(const Playback& p, float weight, Vec3& distance, float& turnDegrees) const {
    if (weight == 0 || p.advanced == 0) return;
    int clips[2];
    float weights[2];
    const int n = Motions(m_Built->layers()[0].states[p.state], clips, weights);
    for (int m = 0; m < n; ++m) {
        const ClipRootMotion& rm = m_Built->clips()[clips[m]].rootMotion;
        const float k = weight * weights[m] * p.advanced;
        const float v = rm.velocityParameter < 0 ? 1.0f : m_Parameters[rm.velocityParameter].f;
        const float r = rm.turnRateParameter < 0 ? 1.0f : m_Parameters[rm.turnRateParameter].f;
        distance += rm.velocity * (v * k);
        turnDegrees += rm.turnRate * r * k;
    }
}

void StateMachine::ApplyRootMotion() {
    // Root motion comes from the base layer: the other layers animate parts of the body.
    const Layer& l = m_Layers[0];
    const float w = TransitionWeight(l);
    Vec3 distance = Vec3Zero();
    float turn = 0;
    AddRootMotion(l.current, l.inTransition ? 1 - w : 1.0f, distance, turn);
    if (l.inTransition) AddRootMotion(l.next, w, distance, turn);
    Transform& t = transform();
    // The clip's movement is relative to the object, so it is rotated into the object's facing as
    // it was before this update's turn.
    m_DeltaPosition = distance == Vec3Zero() ? distance : Rotate(t.rotation(), distance);
    m_DeltaRotation = turn == 0 ? QuatIdentity() : AngleAxis(turn, Vec3Up());
    // The deltas above are stored even when they are not applied, so they can still be read.
    if (!applyRootMotion) return;
    bool handled = false;
    const std::vector<Component*>& components = sceneObject().components();
    // Goes by index and reads the size each time, because a hook that adds a component could
    // invalidate iterators.
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i];
        if (!c->type().rootMotionHook || !c->enabled() || c->destroyed()) continue;
        // One component with a hook is enough to take over: the machine then leaves the transform
        // alone, whatever the hook does.
        handled = true;
        Engine::Guard(c, "OnRootMotion", [c] { c->OnRootMotion(); });
    }
    if (handled) return;
    if (turn != 0)
        t.SetPositionAndRotation(t.position() + m_DeltaPosition, t.rotation() * m_DeltaRotation);
    else if (distance != Vec3Zero())
        t.SetPosition(t.position() + m_DeltaPosition);
}

// Runs one whole update. Prepare must come before m_Updating is set, as it does nothing
// afterwards; that in turn keeps m_Layers and m_Built fixed, so the references held by the steps
// below stay valid.
void StateMachine::Advance(float deltaTime) {
    if (m_Updating) return;  // a hook of this machine cannot run it again inside its own update
    Prepare();
    if (!m_Built) return;
    const float dt = deltaTime * speed;
    // With no time passing nothing runs, and pending requests keep waiting. The deltas are cleared
    // so that the last movement is not read a second time.
    if (dt == 0 || !std::isfinite(dt)) {
        m_DeltaPosition = Vec3Zero();
        m_DeltaRotation = QuatIdentity();
        return;
    }
    m_Updating = true;
    const int layers = static_cast<int>(m_Layers.size());
    // A hook that deactivates the object asks for a restart; the rest of this update is dropped.
    for (int li = 0; li < layers && !m_RestartPending; ++li) UpdateLayer(li, dt);
    // A separate loop, so that update hooks of any layer see all layers already moved on.
    for (int li = 0; li < layers && !m_RestartPending; ++li) CallUpdates(li);
    if (!m_RestartPending) WriteCurves();
    for (int li = 0; li < layers && !m_RestartPending; ++li) {
        Layer& l = m_Layers[li];
        // The ended state goes first, as its events lie before those of the state that replaced
        // it.
        if (l.ended.state >= 0) FireEvents(li, l.ended);
        FireEvents(li, l.current);
        if (l.inTransition) FireEvents(li, l.next);
    }
    if (!m_RestartPending) ApplyRootMotion();
    // From the next update on, the start point of a state no longer counts, or an event exactly
    // there would fire twice.
    for (Layer& l : m_Layers) {
        l.current.inclusive = false;
        l.next.inclusive = false;
        l.ended.state = -1;
    }
    // A restart or controller change asked for during the update is carried out by the next
    // Prepare.
    m_Updating = false;
}

// ---- Dumps ----------------------------------------------------------------------------------------

Json StateMachine::DumpLayers() const {
    Json layers = Json::array();
    // Shows what is really running: a newly set controller does not appear until Prepare has built
    // it. Before any build the assigned controller's defaults stand in, and with neither the dump
    // is empty.
    const AnimatorController* c = m_Built ? m_Built.get() : controller.get();
    if (!c) return layers;
    for (std::size_t li = 0; li < c->layers().size(); ++li) {
        const AnimatorLayer& layer = c->layers()[li];
        const Layer* l = m_Built ? &m_Layers[li] : nullptr;
        Json entry{{"name", layer.name},
                   {"state", layer.states[l ? l->current.state : layer.defaultState].name},
                   {"normalizedTime", detail::WriteFloat(l ? static_cast<float>(l->current.time) : 0.0f)},
                   {"transitionTo", nullptr}};
        if (l && l->inTransition) entry["transitionTo"] = layer.states[l->next.state].name;
        layers.push_back(std::move(entry));
    }
    return layers;
}

Json StateMachine::DumpParameters() const {
    Json values = Json::object();
    const AnimatorController* c = m_Built ? m_Built.get() : controller.get();
    if (!c) return values;
    for (std::size_t i = 0; i < c->parameters().size(); ++i) {
        const AnimatorParameter& p = c->parameters()[i];
        const ParameterValue v = m_Built ? m_Parameters[i] : ParameterValue{p.defaultFloat, p.defaultInt};
        switch (p.type) {
            case AnimatorParameterType::Float:
                values[p.name] = detail::WriteFloat(v.f);
                break;
            case AnimatorParameterType::Int:
                values[p.name] = v.i;
                break;
            // Bools and triggers are both shown as true or false.
            default:
                values[p.name] = v.i != 0;
                break;
        }
    }
    return values;
}

}  // namespace hw
