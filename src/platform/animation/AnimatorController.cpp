/*
 * Builds an AnimatorController from a JSON document and answers lookups on the result. Sections
 * are read in dependency order: parameters, then clips, which name parameters, then layers, whose
 * states name both. Names become indices into the controller's vectors as they are read, so each
 * section relies on the tables the earlier ones filled. Problems collect in one LoadContext while
 * reading goes on, and FromJson hands out the controller only if that list stayed empty.
 */
#include "platform/animation/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "platform/animation/AnimationHash.h"
#include "platform/animation/StateBehaviourRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/JsonText.h"

namespace hw {

/// Reads a controller document, reporting every problem with its location; nothing it builds is
/// used unless the whole document is sound.
class ControllerReader {
public:
    // Works without a current engine too; the content root is then an empty string.
    ControllerReader(AnimatorController& out, const std::string& file)
        : m_Out(out),
          m_Ctx(file, Engine::HasCurrent() ? Engine::Current().options().contentRoot : std::string()) {}

    void Read(const Json& document);
    const std::vector<std::string>& problems() const { return m_Ctx.errors(); }

private:
    // Where a problem is: the location of the object being read, then the key inside it.
    void At(const std::string& location) { m_Ctx.SetObjectPath(location); }
    void Error(const std::string& key, const std::string& problem) { m_Ctx.Error(key, problem); }

    bool IsObject(const Json& j, const std::string& location);
    void CheckKeys(const Json& j, std::initializer_list<const char*> allowed);
    template <class T>
    bool Optional(const Json& j, const char* key, T& out);
    bool Finite(const char* key, float value, float min);
    bool RequiredName(const Json& j, const char* key, std::string& out);
    const Json* Array(const Json& j, const char* key);

    void ReadParameters(const Json& list);
    void ReadClips(const Json& list);
    void ReadClip(const Json& j, AnimationClip& clip, int& nextEvent);
    int FloatParameter(const Json& j, const char* key);
    int ClipNamed(const Json& j, const char* key);

    void ReadLayer(const Json& j, AnimatorLayer& layer, const std::string& location);
    void CollectStates(const Json& j, AnimatorLayer& layer, int group, const std::string& location,
                       const std::string& pathPrefix, std::vector<int> inherited);
    void ReadState(const Json& j, AnimatorState& state);
    void ReadTransitions(const Json& list, const AnimatorLayer& layer, std::vector<StateTransition>& out,
                         const std::string& location, bool anyState);
    void ReadTransition(const Json& j, const AnimatorLayer& layer, StateTransition& t, bool anyState);
    void ReadCondition(const Json& j, TransitionCondition& c);
    std::vector<int> ReadBehaviours(const Json& owner, const std::string& location);

    // Filled in place while reading, so it may be half built when problems were found; FromJson
    // then drops it.
    AnimatorController& m_Out;
    LoadContext m_Ctx;
    // States are collected before transitions are read, so a transition may name a later state.
    struct PendingTransitions {
        // Points into the document, which must stay alive until ReadLayer has worked through the
        // list.
        const Json* list;
        // An index into the layer's states, because a pointer would dangle when that vector grows.
        int state;
        std::string location;
    };
    // Belongs to the layer being read; ReadLayer clears it before collecting states.
    std::vector<PendingTransitions> m_Pending;
};

// Also moves the error location to `location`, whether or not the check succeeds, so later errors
// are reported there until the next At. Callers that go on with an outer object must set their own
// location again.
bool ControllerReader::IsObject(const Json& j, const std::string& location) {
    At(location);
    if (j.is_object()) return true;
    Error("", "expected an object, found " + detail::Describe(j));
    return false;
}

// Makes a misspelt key a problem. Without this, Optional would take the intended key as absent and
// the default would be used unnoticed.
void ControllerReader::CheckKeys(const Json& j, std::initializer_list<const char*> allowed) {
    // A plain name, not a structured binding: clang 14 (the fuzz build) cannot capture those.
    for (const auto& item : j.items()) {
        const std::string& key = item.key();
        if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; }))
            Error(JsonText::Shorten(key), "unknown key");
    }
}

// Reads a key that may be left out. An absent key counts as success and leaves `out` at its
// default, so callers can chain a range check behind the result; false means the value could not
// be read and the range check is skipped.
template <class T>
bool ControllerReader::Optional(const Json& j, const char* key, T& out) {
    if (!j.contains(key)) return true;
    return FieldTraits<T>::Read(j[key], out, m_Ctx, key);
}

// Passing -kInfinity as `min` leaves just the finiteness test, which NaN fails as well. The
// message knows two cases, a minimum of 0 and none, so a new minimum needs its own wording.
bool ControllerReader::Finite(const char* key, float value, float min) {
    if (std::isfinite(value) && value >= min) return true;
    Error(key, min == 0 ? "expected a finite number of at least 0" : "expected a finite number");
    return false;
}

// Refuses an empty string as well as a missing key, because AnimationHash gives the empty name id
// 0, which FindState treats as no state.
bool ControllerReader::RequiredName(const Json& j, const char* key, std::string& out) {
    if (!j.contains(key)) {
        Error(key, "missing");
        return false;
    }
    if (!FieldTraits<std::string>::Read(j[key], out, m_Ctx, key)) return false;
    if (out.empty()) {
        Error(key, "must not be empty");
        return false;
    }
    return true;
}

// Null means absent or not an array, and only the second is reported, so a caller that needs the
// list must complain about the absent case itself. An empty array is returned as it is.
const Json* ControllerReader::Array(const Json& j, const char* key) {
    if (!j.contains(key)) return nullptr;
    if (!j[key].is_array()) {
        Error(key, "expected an array, found " + detail::Describe(j[key]));
        return nullptr;
    }
    return &j[key];
}

void ControllerReader::Read(const Json& document) {
    if (!IsObject(document, "(file)")) return;
    CheckKeys(document, {"format", "parameters", "clips", "layers"});
    if (!document.contains("format") || document["format"] != 1) Error("format", "expected 1");
    if (const Json* list = Array(document, "parameters")) ReadParameters(*list);
    // ReadParameters leaves the location at its last entry; a problem with the "clips" key itself
    // belongs to the file.
    At("(file)");
    if (const Json* list = Array(document, "clips")) ReadClips(*list);
    At("(file)");
    const Json* layers = Array(document, "layers");
    if (!layers || layers->empty()) {
        At("(file)");
        // Array has already reported a value of another type, so this message is kept for an
        // absent key or an empty array.
        if (!document.contains("layers") || document["layers"].is_array())
            Error("layers", "at least one layer is needed");
        return;
    }
    // Sized once before the loop, because ReadLayer and ReadTransition work out a layer's index
    // from its address in this vector. Growing it while layers are read would break that.
    m_Out.m_Layers.resize(layers->size());
    for (std::size_t i = 0; i < layers->size(); ++i)
        ReadLayer((*layers)[i], m_Out.m_Layers[i], "layers[" + std::to_string(i) + "]");
    // Compares each layer with those before it, so a repeated name is reported at the later layer.
    for (std::size_t a = 0; a < m_Out.m_Layers.size(); ++a)
        for (std::size_t b = 0; b < a; ++b)
            if (m_Out.m_Layers[a].name == m_Out.m_Layers[b].name) {
                At("layers[" + std::to_string(a) + "]");
                Error("name", "another layer is named " + JsonText::Quote(m_Out.m_Layers[a].name));
            }
}

// ---- Parameters and clips -------------------------------------------------------------------------

void ControllerReader::ReadParameters(const Json& list) {
    // An entry with an unusable name or type is left out of the list, so clips, states and
    // conditions that name it are reported as well.
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string location = "parameters[" + std::to_string(i) + "]";
        const Json& j = list[i];
        if (!IsObject(j, location)) continue;
        CheckKeys(j, {"name", "type", "default"});
        AnimatorParameter p;
        if (!RequiredName(j, "name", p.name)) continue;
        p.id = AnimationHash(p.name);
        std::string type;
        if (!RequiredName(j, "type", type)) continue;
        if (type == "float") {
            p.type = AnimatorParameterType::Float;
            if (Optional(j, "default", p.defaultFloat)) Finite("default", p.defaultFloat, -kInfinity);
        } else if (type == "int") {
            p.type = AnimatorParameterType::Int;
            Optional(j, "default", p.defaultInt);
        } else if (type == "bool" || type == "trigger") {
            p.type = type == "bool" ? AnimatorParameterType::Bool : AnimatorParameterType::Trigger;
            bool value = false;
            Optional(j, "default", value);
            // Bools and triggers keep their default in the int field, as 0 or 1.
            p.defaultInt = value ? 1 : 0;
        } else {
            Error("type", "unknown parameter type " + JsonText::Quote(type) +
                              " (expected float, int, bool or trigger)");
            continue;
        }
        // Lookups go by id alone, so two different names with the same hash are as ambiguous as a
        // repeated name. Both are refused, with different messages.
        bool clash = false;
        for (const AnimatorParameter& other : m_Out.m_Parameters)
            if (other.id == p.id) {
                Error("name", other.name == p.name ? "another parameter is named " + JsonText::Quote(p.name)
                                                   : JsonText::Quote(p.name) + " and " +
                                                         JsonText::Quote(other.name) + " share an id");
                clash = true;
            }
        if (!clash) m_Out.m_Parameters.push_back(std::move(p));
    }
    // Builds the table FindParameter searches, once the parameter indices are final. The pairs are
    // (id, index) and sort by id first: parameters with ids 70 and -5, in that order, give (-5,
    // 1), (70, 0).
    for (std::size_t i = 0; i < m_Out.m_Parameters.size(); ++i)
        m_Out.m_ParameterById.emplace_back(m_Out.m_Parameters[i].id, static_cast<int>(i));
    std::sort(m_Out.m_ParameterById.begin(), m_Out.m_ParameterById.end());
}

// Resolves a name to the index of a float parameter, or reports the problem and returns -1. An
// absent key is a problem here, so callers with an optional key test for it first. It searches the
// id table, which ReadParameters must have built.
int ControllerReader::FloatParameter(const Json& j, const char* key) {
    std::string name;
    if (!RequiredName(j, key, name)) return -1;
    const int index = m_Out.FindParameter(AnimationHash(name));
    if (index < 0) {
        Error(key, "no parameter " + JsonText::Quote(name));
        return -1;
    }
    if (m_Out.m_Parameters[index].type != AnimatorParameterType::Float) {
        Error(key, JsonText::Quote(name) + " is not a float parameter");
        return -1;
    }
    return index;
}

void ControllerReader::ReadClips(const Json& list) {
    // One counter runs through all clips, so an event's number is unique in the controller: if the
    // first clip has two events, the second clip's first event is number 2.
    int nextEvent = 0;
    // One element per document entry, even for an entry that is not an object, so clip indices
    // match those in the reported locations.
    m_Out.m_Clips.resize(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string location = "clips[" + std::to_string(i) + "]";
        if (!IsObject(list[i], location)) continue;
        ReadClip(list[i], m_Out.m_Clips[i], nextEvent);
        // A clip whose name could not be read is not compared, which spares it a second,
        // misleading report.
        for (std::size_t k = 0; k < i; ++k)
            if (!m_Out.m_Clips[i].name.empty() && m_Out.m_Clips[k].name == m_Out.m_Clips[i].name) {
                At(location);
                Error("name", "another clip is named " + JsonText::Quote(m_Out.m_Clips[i].name));
            }
    }
    m_Out.m_EventCount = nextEvent;
    // A separate pass, because ReadClip hands out curve slots as it meets curves and their number
    // is known only after the last clip. If "Speed" has slot 0 and "Lean" slot 1, a clip whose one
    // curve is for "Lean" gets {-1, 0}.
    for (AnimationClip& clip : m_Out.m_Clips) {
        clip.curveOfSlot.assign(m_Out.m_CurveParameters.size(), -1);
        for (std::size_t c = 0; c < clip.curves.size(); ++c)
            clip.curveOfSlot[m_Out.m_Parameters[clip.curves[c].parameter].curveSlot] = static_cast<int>(c);
    }
}

// Expects the error location to be the clip already, as the IsObject call in ReadClips leaves it,
// and returns to it after each nested section.
void ControllerReader::ReadClip(const Json& j, AnimationClip& clip, int& nextEvent) {
    const std::string location = m_Ctx.objectPath();
    CheckKeys(j, {"name", "length", "loop", "rootMotion", "curves", "events"});
    RequiredName(j, "name", clip.name);
    // Finite accepts its own minimum and would let a length of 0 through, hence a test of its own.
    if (Optional(j, "length", clip.length) && !(std::isfinite(clip.length) && clip.length > 0))
        Error("length", "expected a finite number above 0");
    Optional(j, "loop", clip.loop);

    if (j.contains("rootMotion")) {
        const Json& rm = j["rootMotion"];
        if (IsObject(rm, location + ".rootMotion")) {
            CheckKeys(rm, {"velocity", "velocityParameter", "turnRate", "turnRateParameter"});
            ClipRootMotion& m = clip.rootMotion;
            if (Optional(rm, "velocity", m.velocity) &&
                !(std::isfinite(m.velocity.x) && std::isfinite(m.velocity.y) && std::isfinite(m.velocity.z)))
                Error("velocity", "expected finite numbers");
            if (Optional(rm, "turnRate", m.turnRate)) Finite("turnRate", m.turnRate, -kInfinity);
            if (rm.contains("velocityParameter"))
                m.velocityParameter = FloatParameter(rm, "velocityParameter");
            if (rm.contains("turnRateParameter"))
                m.turnRateParameter = FloatParameter(rm, "turnRateParameter");
        }
        At(location);
    }

    if (j.contains("curves")) {
        const Json& curves = j["curves"];
        if (!curves.is_object()) {
            Error("curves", "expected an object {\"Parameter\": curve, ...}");
        } else {
            At(location + ".curves");
            for (const auto& [name, value] : curves.items()) {
                const int index = m_Out.FindParameter(AnimationHash(name));
                if (index < 0 || m_Out.m_Parameters[index].type != AnimatorParameterType::Float) {
                    Error(name, index < 0 ? "no parameter of this name" : "the parameter is not a float");
                    continue;
                }
                ClipCurve c;
                c.parameter = index;
                if (!FieldTraits<Curve>::Read(value, c.curve, m_Ctx, name)) continue;
                AnimatorParameter& p = m_Out.m_Parameters[index];
                // The first readable curve for a parameter, in whichever clip, gives it a slot,
                // and later clips reuse it. curveSlot leads from parameter to slot and
                // m_CurveParameters from slot to parameter, so the two must be changed together.
                if (p.curveSlot < 0) {
                    p.curveSlot = static_cast<int>(m_Out.m_CurveParameters.size());
                    m_Out.m_CurveParameters.push_back(index);
                }
                clip.curves.push_back(std::move(c));
            }
            At(location);
        }
    }

    if (const Json* events = Array(j, "events")) {
        for (std::size_t e = 0; e < events->size(); ++e) {
            const Json& ej = (*events)[e];
            if (!IsObject(ej, location + ".events[" + std::to_string(e) + "]")) continue;
            CheckKeys(ej, {"time", "operation", "args"});
            ClipEvent event;
            // After this report Optional succeeds with the default time 0, which passes the range
            // check, so a missing time is reported once.
            if (!ej.contains("time")) Error("time", "missing");
            // Written as a negated range so that NaN is refused too.
            if (Optional(ej, "time", event.time) && !(event.time >= 0 && event.time <= 1))
                Error("time", "expected a normalised time from 0 to 1");
            RequiredName(ej, "operation", event.operation);
            if (ej.contains("args")) {
                event.args = ej["args"];
                // An empty array or null counts as no arguments, the same as leaving the key out.
                event.hasArgs = !(event.args.is_array() && event.args.empty()) && !event.args.is_null();
            }
            // Numbered in document order, before the sort below, so an event's number need not be
            // its place in the list: events at 0.8 and 0.2 get numbers 0 and 1 but are stored as
            // 1, 0.
            event.index = nextEvent++;
            clip.events.push_back(std::move(event));
        }
        At(location);
        // Stable, so events with the same time keep their authored order.
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    }
}

// Searches the clips read earlier, so ReadClips must have run. Returns -1 after reporting a
// problem; callers test for that before using the result as an index.
int ControllerReader::ClipNamed(const Json& j, const char* key) {
    std::string name;
    if (!RequiredName(j, key, name)) return -1;
    for (std::size_t i = 0; i < m_Out.m_Clips.size(); ++i)
        if (m_Out.m_Clips[i].name == name) return static_cast<int>(i);
    Error(key, "no clip " + JsonText::Quote(name));
    return -1;
}

// ---- Layers, groups and states --------------------------------------------------------------------

void ControllerReader::ReadLayer(const Json& j, AnimatorLayer& layer, const std::string& location) {
    if (!IsObject(j, location)) return;
    CheckKeys(j, {"name", "weight", "defaultState", "states", "stateMachines", "anyState", "behaviours"});
    RequiredName(j, "name", layer.name);
    if (Optional(j, "weight", layer.weight) && !(layer.weight >= 0 && layer.weight <= 1))
        Error("weight", "expected a number from 0 to 1");
    layer.behaviours = ReadBehaviours(j, location);
    At(location);
    // State numbers in this list count within one layer, so entries left from the previous layer
    // would attach transitions to the wrong states.
    m_Pending.clear();
    // Group -1 stands for the layer itself. The path prefix starts as the layer name and a dot,
    // and the layer's behaviours are the first that every state inherits.
    CollectStates(j, layer, -1, location, layer.name + ".", layer.behaviours);
    At(location);
    if (layer.states.empty()) {
        Error("states", "a layer needs at least one state");
        return;
    }
    // State ids must be unique in the whole layer, nested groups included, because FindState
    // returns the first match on the short name. Two groups of one layer therefore cannot both
    // have an "Idle".
    for (std::size_t a = 0; a < layer.states.size(); ++a)
        for (std::size_t b = 0; b < a; ++b)
            if (layer.states[a].id == layer.states[b].id) {
                Error("states", layer.states[a].name == layer.states[b].name
                                    ? "two states are named " + JsonText::Quote(layer.states[a].name)
                                    : JsonText::Quote(layer.states[a].name) + " and " +
                                          JsonText::Quote(layer.states[b].name) + " share an id");
            }
    std::string defaultState;
    if (j.contains("defaultState") && RequiredName(j, "defaultState", defaultState)) {
        // FindState also matches full paths, so "Run" and "Base.Moves.Run" can both name the
        // default state. Transition targets are looked up the same way.
        const int index =
            m_Out.FindState(static_cast<int>(&layer - m_Out.m_Layers.data()), AnimationHash(defaultState));
        if (index < 0)
            Error("defaultState",
                  "no state " + JsonText::Quote(defaultState) + " in layer " + JsonText::Quote(layer.name));
        else
            layer.defaultState = index;
    }
    // Every state of the layer has its final index now, so a transition may lead to any of them,
    // in whichever group. The states vector must not change size from here on.
    for (const PendingTransitions& p : m_Pending)
        ReadTransitions(*p.list, layer, layer.states[p.state].transitions, p.location, false);
    At(location);
    if (const Json* any = Array(j, "anyState"))
        ReadTransitions(*any, layer, layer.anyStateTransitions, location + ".anyState", true);
}

void ControllerReader::CollectStates(const Json& j, AnimatorLayer& layer, int group,
                                     const std::string& location, const std::string& pathPrefix,
                                     std::vector<int> inherited) {
    // Flattens the tree into one list: the states of this level come first, then each nested group
    // with everything below it, in document order. The nesting survives in each state's group
    // index and full path.
    if (const Json* states = Array(j, "states")) {
        for (std::size_t i = 0; i < states->size(); ++i) {
            const std::string stateLocation = location + ".states[" + std::to_string(i) + "]";
            const Json& sj = (*states)[i];
            if (!IsObject(sj, stateLocation)) continue;
            AnimatorState state;
            state.group = group;
            state.behaviours = inherited;
            ReadState(sj, state);
            state.fullPath = pathPrefix + state.name;
            state.fullPathId = AnimationHash(state.fullPath);
            const std::vector<int> own = ReadBehaviours(sj, stateLocation);
            state.behaviours.insert(state.behaviours.end(), own.begin(), own.end());
            // Taken before the push below, the current size is the index this state is about to
            // get.
            if (const Json* transitions = Array(sj, "transitions"))
                m_Pending.push_back({transitions, static_cast<int>(layer.states.size()), stateLocation});
            layer.states.push_back(std::move(state));
        }
    }
    // Reading the states moved the location; a problem with "stateMachines" belongs to this level.
    At(location);
    if (const Json* groups = Array(j, "stateMachines")) {
        for (std::size_t i = 0; i < groups->size(); ++i) {
            const std::string groupLocation = location + ".stateMachines[" + std::to_string(i) + "]";
            const Json& gj = (*groups)[i];
            if (!IsObject(gj, groupLocation)) continue;
            CheckKeys(gj, {"name", "states", "stateMachines", "behaviours"});
            StateGroup g;
            g.parent = group;
            RequiredName(gj, "name", g.name);
            g.behaviours = ReadBehaviours(gj, groupLocation);
            // The index the group gets from the push below; its states store it as their group and
            // its nested groups as their parent.
            const int index = static_cast<int>(layer.groups.size());
            // A copy for each group, so that sibling groups do not pick up each other's
            // behaviours. A state in group B inside group A ends up with those of the layer, A, B
            // and then its own.
            std::vector<int> behaviours = inherited;
            behaviours.insert(behaviours.end(), g.behaviours.begin(), g.behaviours.end());
            // Extends the path one level: "Base." and a group "Moves" give "Base.Moves.", so its
            // state "Run" becomes "Base.Moves.Run". Built before `g` is moved away.
            const std::string prefix = pathPrefix + g.name + ".";
            layer.groups.push_back(std::move(g));
            CollectStates(gj, layer, index, groupLocation, prefix, std::move(behaviours));
            At(location);
        }
    }
}

// Accepts "behaviours" and "transitions" as keys but does not read them; CollectStates does, as it
// knows the state's location and index. The group and full path are also set there.
void ControllerReader::ReadState(const Json& j, AnimatorState& state) {
    CheckKeys(j, {"name", "tag", "speed", "speedParameter", "clip", "blend", "behaviours", "transitions"});
    RequiredName(j, "name", state.name);
    state.id = AnimationHash(state.name);
    Optional(j, "tag", state.tag);
    state.tagId = AnimationHash(state.tag);
    if (Optional(j, "speed", state.speed)) Finite("speed", state.speed, -kInfinity);
    if (j.contains("speedParameter")) state.speedParameter = FloatParameter(j, "speedParameter");
    if (j.contains("clip") && j.contains("blend")) Error("blend", "a state has a clip or a blend, not both");
    if (j.contains("clip")) {
        state.clip = ClipNamed(j, "clip");
        // ClipNamed gives -1 for a bad name, so the index is tested before it is used.
        state.loop = state.clip >= 0 && m_Out.m_Clips[state.clip].loop;
    } else if (j.contains("blend")) {
        const std::string location = m_Ctx.objectPath();
        const Json& b = j["blend"];
        if (IsObject(b, location + ".blend")) {
            CheckKeys(b, {"parameter", "motions"});
            state.blendParameter = FloatParameter(b, "parameter");
            const Json* motions = Array(b, "motions");
            if (!motions || motions->empty()) Error("motions", "a blend needs at least one motion");
            // Starts true and is cleared by the first motion whose clip does not loop, so a blend
            // loops only when all its clips do.
            state.loop = true;
            // `motions` is null when the list is absent or not an array; that has been reported
            // above, and the loop then does nothing.
            for (std::size_t m = 0; motions && m < motions->size(); ++m) {
                const Json& mj = (*motions)[m];
                if (!IsObject(mj, location + ".blend.motions[" + std::to_string(m) + "]")) continue;
                CheckKeys(mj, {"clip", "threshold"});
                BlendMotion motion;
                motion.clip = ClipNamed(mj, "clip");
                if (!mj.contains("threshold")) Error("threshold", "missing");
                // Each threshold is compared with the last motion that was kept, and equal values
                // are refused: 0, 2, 5 passes, while 0, 2, 2 is reported at the third. A value
                // that is unreadable or not finite skips the order test.
                if (Optional(mj, "threshold", motion.threshold) &&
                    Finite("threshold", motion.threshold, -kInfinity) && !state.blend.empty() &&
                    motion.threshold <= state.blend.back().threshold)
                    Error("threshold", "thresholds must increase from one motion to the next");
                if (motion.clip < 0) continue;
                state.loop = state.loop && m_Out.m_Clips[motion.clip].loop;
                state.blend.push_back(motion);
            }
        }
        At(location);
    }
}

// Appends the owner's behaviours to the controller's single list and returns their positions
// there. Layers, groups and states share this numbering, so a behaviour set on a layer is
// described once and each state below it holds the same number.
std::vector<int> ControllerReader::ReadBehaviours(const Json& owner, const std::string& location) {
    std::vector<int> slots;
    At(location);
    const Json* list = Array(owner, "behaviours");
    if (!list) return slots;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const std::string where = location + ".behaviours[" + std::to_string(i) + "]";
        const Json& bj = (*list)[i];
        if (!IsObject(bj, where)) continue;
        std::string typeName;
        if (!RequiredName(bj, "type", typeName)) continue;
        const StateBehaviourType* type = StateBehaviourRegistry::Global().Find(typeName);
        // A registered type without a create function cannot be built, so it is treated as
        // unknown.
        if (!type || !type->create) {
            Error("type", "unknown state behaviour " + JsonText::Quote(typeName));
            continue;
        }
        // Built once here so the fields are checked when the controller loads; the state machines
        // build their own instances from the same description.
        StateBehaviourRegistry::Create(*type, bj, m_Ctx);
        // The resolver answers each reference it is asked for with null and a problem text, as a
        // controller has no scene to look in.
        m_Ctx.ResolveReferences([](const ReferenceDescription&, std::string& problem) -> Object* {
            problem = "a controller cannot refer to scene objects";
            return nullptr;
        });
        slots.push_back(static_cast<int>(m_Out.m_Behaviours.size()));
        // Keeps the JSON for building instances later, and a text such as "walk.json:
        // layers[0].behaviours[1]" that still tells where it came from once the reader is gone.
        m_Out.m_Behaviours.push_back({type, bj, m_Ctx.file() + ": " + where});
    }
    At(location);
    return slots;
}

// ---- Transitions ----------------------------------------------------------------------------------

void ControllerReader::ReadTransitions(const Json& list, const AnimatorLayer& layer,
                                       std::vector<StateTransition>& out, const std::string& location,
                                       bool anyState) {
    // An any-state location already names its array, while a state's does not: the results look
    // like "layers[0].anyState[2]" and "layers[0].states[1].transitions[2]".
    const std::string prefix = location + (anyState ? "[" : ".transitions[");
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!IsObject(list[i], prefix + std::to_string(i) + "]")) continue;
        StateTransition t;
        ReadTransition(list[i], layer, t, anyState);
        out.push_back(std::move(t));
    }
}

void ControllerReader::ReadTransition(const Json& j, const AnimatorLayer& layer, StateTransition& t,
                                      bool anyState) {
    // canTransitionToSelf is a key of any-state transitions only; on a state's own transition it
    // is reported as unknown.
    if (anyState)
        CheckKeys(j, {"to", "conditions", "hasExitTime", "exitTime", "duration", "fixedDuration", "offset",
                      "canTransitionToSelf"});
    else
        CheckKeys(j, {"to", "conditions", "hasExitTime", "exitTime", "duration", "fixedDuration", "offset"});
    const std::string location = m_Ctx.objectPath();
    std::string to;
    if (RequiredName(j, "to", to)) {
        const int layerIndex = static_cast<int>(&layer - m_Out.m_Layers.data());
        t.target = m_Out.FindState(layerIndex, AnimationHash(to));
        if (t.target < 0)
            Error("to", "no state " + JsonText::Quote(to) + " in layer " + JsonText::Quote(layer.name));
    }
    // Giving an exit time switches it on by itself, and an explicit "hasExitTime" then has the
    // last word: {"exitTime": 0.9, "hasExitTime": false} ends up off.
    t.hasExitTime = j.contains("exitTime");
    Optional(j, "hasExitTime", t.hasExitTime);
    // Has no upper limit, unlike an event's time: 2.5 is accepted.
    if (Optional(j, "exitTime", t.exitTime)) Finite("exitTime", t.exitTime, 0);
    if (Optional(j, "duration", t.duration)) Finite("duration", t.duration, 0);
    Optional(j, "fixedDuration", t.fixedDuration);
    if (Optional(j, "offset", t.offset)) Finite("offset", t.offset, 0);
    if (anyState) Optional(j, "canTransitionToSelf", t.canTransitionToSelf);
    if (const Json* conditions = Array(j, "conditions")) {
        // Sized up front, so a malformed entry still counts as a condition and the check at the
        // end does not also claim that there are none.
        t.conditions.resize(conditions->size());
        for (std::size_t c = 0; c < conditions->size(); ++c) {
            if (!IsObject((*conditions)[c], location + ".conditions[" + std::to_string(c) + "]")) continue;
            ReadCondition((*conditions)[c], t.conditions[c]);
        }
        At(location);
    }
    if (t.conditions.empty() && !t.hasExitTime)
        Error("conditions",
              "a transition needs conditions or an exit time, or it would never leave its target");
}

// Resolves the parameter and mode, then checks that they fit together. It returns at the first
// problem that would make the later checks meaningless, so one condition may need several loads to
// show all its problems.
void ControllerReader::ReadCondition(const Json& j, TransitionCondition& c) {
    CheckKeys(j, {"parameter", "mode", "threshold"});
    std::string name, mode;
    if (!RequiredName(j, "parameter", name) || !RequiredName(j, "mode", mode)) return;
    c.parameter = m_Out.FindParameter(AnimationHash(name));
    if (c.parameter < 0) {
        Error("parameter", "no parameter " + JsonText::Quote(name));
        return;
    }
    const AnimatorParameterType type = m_Out.m_Parameters[c.parameter].type;
    struct ModeName {
        const char* name;
        ConditionMode mode;
    };
    static constexpr ModeName kModes[] = {
        {"greater", ConditionMode::Greater}, {"less", ConditionMode::Less},
        {"equals", ConditionMode::Equals},   {"notEqual", ConditionMode::NotEqual},
        {"if", ConditionMode::If},           {"ifNot", ConditionMode::IfNot}};
    const ModeName* found = nullptr;
    for (const ModeName& m : kModes)
        if (mode == m.name) found = &m;
    if (!found) {
        Error("mode", "unknown mode " + JsonText::Quote(mode) +
                          " (expected greater, less, equals, notEqual, if or ifNot)");
        return;
    }
    c.mode = found->mode;
    const bool comparison = c.mode == ConditionMode::Greater || c.mode == ConditionMode::Less;
    const bool equality = c.mode == ConditionMode::Equals || c.mode == ConditionMode::NotEqual;
    // Stays null while the mode suits the parameter's type; otherwise it names the modes to use
    // instead. "equals" on a float is answered with "greater or less", and "ifNot" on a trigger
    // with "if".
    const char* allowed = nullptr;
    switch (type) {
        case AnimatorParameterType::Float:
            if (!comparison) allowed = "greater or less";
            break;
        case AnimatorParameterType::Int:
            if (!comparison && !equality) allowed = "greater, less, equals or notEqual";
            break;
        case AnimatorParameterType::Bool:
            if (comparison || equality) allowed = "if or ifNot";
            break;
        case AnimatorParameterType::Trigger:
            if (c.mode != ConditionMode::If) allowed = "if";
            break;
    }
    if (allowed) {
        Error("mode", JsonText::Quote(mode) + " does not apply to " + JsonText::Quote(name) + " (use " +
                          allowed + ")");
        return;
    }
    // The parameter's type decides which field is filled: intThreshold for an int, threshold for a
    // float. Whoever evaluates the condition must pick the field by the same rule.
    if (comparison || equality) {
        if (!j.contains("threshold")) {
            Error("threshold", "missing");
        } else if (type == AnimatorParameterType::Int) {
            FieldTraits<int>::Read(j["threshold"], c.intThreshold, m_Ctx, "threshold");
        } else if (FieldTraits<float>::Read(j["threshold"], c.threshold, m_Ctx, "threshold")) {
            Finite("threshold", c.threshold, -kInfinity);
        }
    } else if (j.contains("threshold")) {
        Error("threshold", JsonText::Quote(mode) + " takes no threshold");
    }
}

// ---- The controller -------------------------------------------------------------------------------

int AnimatorController::FindParameter(int id) const {
    // Indices start at 0, so (id, -1) sorts just before the pair with that id and the search lands
    // on it. In (-5, 1), (70, 0), id 70 gives index 0, while 71 runs to the end and gives -1.
    auto it = std::lower_bound(m_ParameterById.begin(), m_ParameterById.end(), std::make_pair(id, -1));
    return it != m_ParameterById.end() && it->first == id ? it->second : -1;
}

// Matches the id of a state's short name or of its full path, within one layer. Gives -1 for a
// layer out of range, for id 0, which stands for the empty name, and when nothing matches.
int AnimatorController::FindState(int layer, int id) const {
    if (layer < 0 || layer >= static_cast<int>(m_Layers.size()) || id == 0) return -1;
    const std::vector<AnimatorState>& states = m_Layers[layer].states;
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].id == id || states[i].fullPathId == id) return static_cast<int>(i);
    return -1;
}

// Compares the text itself, so case counts; -1 when no layer has the name.
int AnimatorController::FindLayer(std::string_view name) const {
    for (std::size_t i = 0; i < m_Layers.size(); ++i)
        if (m_Layers[i].name == name) return static_cast<int>(i);
    return -1;
}

// Returns a controller only if reading reported nothing, otherwise null. Problems are added behind
// those already in the caller's list.
std::shared_ptr<AnimatorController> AnimatorController::FromJson(const Json& document,
                                                                 const std::string& file,
                                                                 std::vector<std::string>& problems) {
    auto controller = std::make_shared<AnimatorController>();
    controller->m_File = file;
    ControllerReader reader(*controller, file);
    reader.Read(document);
    if (!reader.problems().empty()) {
        problems.insert(problems.end(), reader.problems().begin(), reader.problems().end());
        return nullptr;
    }
    return controller;
}

// Opens resolvedPath but passes authoredPath on for messages and as the controller's file name.
// Returns null both when the file cannot be read as JSON and when its content has problems.
std::shared_ptr<AnimatorController> AnimatorController::LoadFile(const std::string& resolvedPath,
                                                                 const std::string& authoredPath,
                                                                 std::string& problem) {
    Json document;
    if (!JsonText::ReadFile(resolvedPath, document, problem, authoredPath)) return nullptr;
    std::vector<std::string> problems;
    auto controller = FromJson(document, authoredPath, problems);
    // One line, so it is bounded: the first few problems and a count of the rest.
    constexpr std::size_t kShown = 5;
    // Seven problems give the first five joined by "; " and then "; and 2 more problems". The text
    // is added to what `problem` already holds.
    for (std::size_t i = 0; i < problems.size() && i < kShown; ++i) problem += (i ? "; " : "") + problems[i];
    if (problems.size() > kShown) problem += "; and " + std::to_string(problems.size() - kShown) + " more problems";
    return controller;
}

}  // namespace hw
