/*
 * Builds a mixer from a JSON description and blends its group volumes between snapshots. Parsing
 * reads the groups first and the snapshots second; the first fault fills in the problem text and
 * returns null, so a half-built mixer is not handed out. After that, per-group arrays of current,
 * start, target and blended volumes do the work, indexed by a group's position: a snapshot
 * transition computes the targets, and successive advances move the current volumes towards them.
 * Volumes stay in decibels throughout and become linear gain only when a group's gain is asked
 * for.
 */
#include "platform/audio/AudioMixer.h"

#include <cmath>
#include <initializer_list>

#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/JsonText.h"
#include "platform/engine/Log.h"

namespace hw {
namespace {

using Json = nlohmann::json;

// Makes a misspelt field an error instead of silently ignoring it. The problem text gives the path
// of the first unknown key, such as "groups[2].volum: unknown field" when `where` is "groups[2]".
bool OnlyKnownKeys(const Json& object, std::initializer_list<const char*> known, const std::string& where,
                   std::string& problem) {
    for (const auto& [key, value] : object.items()) {
        bool found = false;
        for (const char* k : known) found = found || key == k;
        if (!found) {
            problem = where + "." + key + ": unknown field";
            return false;
        }
    }
    return true;
}

bool ReadName(const Json& object, const std::string& where, std::string& out, std::string& problem) {
    const auto it = object.find("name");
    if (it == object.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
        problem = where + ".name: expected a non-empty string";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

// Volumes above the maximum are an error, while those below the silent level are raised to it, so
// very low values are accepted and all mean silence. `out` changes only on success.
bool ReadDecibels(const Json& value, const std::string& where, float& out, std::string& problem) {
    if (!value.is_number()) {
        problem = where + ": expected a volume in decibels";
        return false;
    }
    const double v = value.get<double>();
    if (!std::isfinite(v) || v > AudioMixer::kMaxDecibels) {
        problem = where + ": volume " + JsonText::Quote(value) + " dB is not a finite number up to 20";
        return false;
    }
    out = static_cast<float>(std::max(v, static_cast<double>(AudioMixer::kSilentDecibels)));
    return true;
}

// Twenty decibels are a factor of ten in amplitude: 20 dB gives 10, 0 dB gives 1 and -20 dB gives
// 0.1. The silent level gives exactly 0, which the power formula would only approach.
float DecibelsToGain(float decibels) {
    return decibels <= AudioMixer::kSilentDecibels ? 0.0f : std::pow(10.0f, decibels / 20.0f);
}

}  // namespace

std::shared_ptr<AudioMixer> AudioMixer::Parse(const Json& description, std::string name,
                                              std::string& problem) {
    if (!description.is_object()) {
        problem = "expected an object with \"groups\" and \"snapshots\"";
        return nullptr;
    }
    if (!OnlyKnownKeys(description, {"groups", "snapshots"}, "mixer", problem)) {
        // A top-level key has no parent path to show, so "mixer.foo: unknown field" becomes "foo:
        // unknown field".
        problem = problem.substr(std::string("mixer.").size());
        return nullptr;
    }
    const auto groups = description.find("groups");
    if (groups == description.end() || !groups->is_array() || groups->empty()) {
        problem = "groups: expected a non-empty array";
        return nullptr;
    }
    // The find methods call shared_from_this, so a shared pointer must own the mixer before the
    // loops below use them.
    std::shared_ptr<AudioMixer> mixer(new AudioMixer());
    mixer->m_Name = std::move(name);
    mixer->m_Groups.reserve(groups->size());
    std::vector<float> authored;
    for (std::size_t i = 0; i < groups->size(); ++i) {
        const Json& g = (*groups)[i];
        const std::string where = "groups[" + std::to_string(i) + "]";
        if (!g.is_object()) {
            problem = where + ": expected an object";
            return nullptr;
        }
        if (!OnlyKnownKeys(g, {"name", "parent", "volume"}, where, problem)) return nullptr;
        AudioMixerGroup group;
        // A plain pointer, because an owning one would make the mixer keep itself alive through
        // its own groups.
        group.m_Mixer = mixer.get();
        group.m_Index = static_cast<int>(i);
        if (!ReadName(g, where, group.m_Name, problem)) return nullptr;
        if (mixer->FindGroup(group.m_Name)) {
            problem = where + ".name: a group named \"" + group.m_Name + "\" comes earlier";
            return nullptr;
        }
        // The group itself is not in the list yet, so a parent's index is lower than its child's.
        // That rules out cycles and lets the walk in `gain` end. A null parent counts as none
        // given.
        if (const auto parent = g.find("parent"); parent != g.end() && !parent->is_null()) {
            const std::shared_ptr<AudioMixerGroup> found =
                parent->is_string() ? mixer->FindGroup(parent->get_ref<const std::string&>()) : nullptr;
            if (!found) {
                problem = where + ".parent: no group named " + JsonText::Quote(*parent) + " comes before it";
                return nullptr;
            }
            group.m_Parent = found->m_Index;
        }
        // A missing volume means 0 dB, a gain of 1. An explicit null is an error here, unlike for
        // the parent.
        float volume = 0.0f;
        if (const auto v = g.find("volume");
            v != g.end() && !ReadDecibels(*v, where + ".volume", volume, problem))
            return nullptr;
        authored.push_back(volume);
        mixer->m_Groups.push_back(std::move(group));
    }

    if (const auto snapshots = description.find("snapshots"); snapshots != description.end()) {
        if (!snapshots->is_array()) {
            problem = "snapshots: expected an array";
            return nullptr;
        }
        mixer->m_Snapshots.reserve(snapshots->size());
        for (std::size_t i = 0; i < snapshots->size(); ++i) {
            const Json& s = (*snapshots)[i];
            const std::string where = "snapshots[" + std::to_string(i) + "]";
            if (!s.is_object()) {
                problem = where + ": expected an object";
                return nullptr;
            }
            if (!OnlyKnownKeys(s, {"name", "volumes"}, where, problem)) return nullptr;
            AudioMixerSnapshot snapshot;
            snapshot.m_Mixer = mixer.get();
            if (!ReadName(s, where, snapshot.m_Name, problem)) return nullptr;
            if (mixer->FindSnapshot(snapshot.m_Name)) {
                problem = where + ".name: a snapshot named \"" + snapshot.m_Name + "\" comes earlier";
                return nullptr;
            }
            snapshot.m_Volumes = authored;  // groups it does not name keep their authored volume
            if (const auto volumes = s.find("volumes"); volumes != s.end()) {
                if (!volumes->is_object()) {
                    problem = where + ".volumes: expected an object of group name to decibels";
                    return nullptr;
                }
                // The group list is complete by now, so a snapshot may name any group, whatever
                // its place in the file.
                for (const auto& [groupName, value] : volumes->items()) {
                    const std::shared_ptr<AudioMixerGroup> group = mixer->FindGroup(groupName);
                    if (!group) {
                        problem = where + ".volumes." + groupName + ": no such group";
                        return nullptr;
                    }
                    if (!ReadDecibels(value, where + ".volumes." + groupName,
                                      snapshot.m_Volumes[static_cast<std::size_t>(group->m_Index)], problem))
                        return nullptr;
                }
            }
            mixer->m_Snapshots.push_back(std::move(snapshot));
        }
    }
    // The mixer starts at rest, with the authored volumes as both current and target. Each array
    // gets one entry per group here, which the later loops rely on when they index them together.
    mixer->m_Current = authored;
    mixer->m_From = authored;
    mixer->m_Blend = authored;
    mixer->m_Target = std::move(authored);
    return mixer;
}

// The result points at one group but shares ownership of the whole mixer, so holding a group keeps
// the mixer alive. It points into the vector, so growing or reordering that vector later would
// leave it dangling.
std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(std::string_view name) {
    for (AudioMixerGroup& g : m_Groups)
        if (g.m_Name == name) return std::shared_ptr<AudioMixerGroup>(shared_from_this(), &g);
    return nullptr;
}

std::shared_ptr<AudioMixerSnapshot> AudioMixer::FindSnapshot(std::string_view name) {
    for (AudioMixerSnapshot& s : m_Snapshots)
        if (s.m_Name == name) return std::shared_ptr<AudioMixerSnapshot>(shared_from_this(), &s);
    return nullptr;
}

float AudioMixer::volume(const AudioMixerGroup& group) const {
    return m_Current[static_cast<std::size_t>(group.m_Index)];
}

// Walks from the group up through its parents, multiplying linear gains, which equals adding
// decibels: -20 dB under a parent at -20 dB gives 0.1 × 0.1 = 0.01. One silent ancestor makes the
// result 0.
float AudioMixer::gain(const AudioMixerGroup& group) const {
    float gain = 1.0f;
    for (int i = group.m_Index; i >= 0; i = m_Groups[static_cast<std::size_t>(i)].m_Parent)
        gain *= DecibelsToGain(m_Current[static_cast<std::size_t>(i)]);
    return gain;
}

// Sets each group's target to the weighted mean of the snapshots' volumes, taken in decibels. With
// weights 1 and 3 and volumes 0 and -20 dB the target is (0 - 60) / 4 = -15 dB; the weights need
// not add up to 1.
void AudioMixer::TransitionToSnapshots(std::span<const std::shared_ptr<AudioMixerSnapshot>> snapshots,
                                       std::span<const float> weights, float seconds) {
    if (snapshots.size() != weights.size()) {
        Log::Error("audio mixer \"" + m_Name + "\": " + std::to_string(snapshots.size()) + " snapshots but " +
                   std::to_string(weights.size()) + " weights; transition ignored");
        return;
    }
    float total = 0.0f;
    std::fill(m_Blend.begin(), m_Blend.end(), 0.0f);
    for (std::size_t i = 0; i < snapshots.size(); ++i) {
        const AudioMixerSnapshot* snapshot = snapshots[i].get();
        const float w = weights[i];
        if (!snapshot || w == 0.0f) continue;
        // The owner test also protects the loop below: another mixer's snapshot could hold fewer
        // volumes than this one has groups.
        if (snapshot->m_Mixer != this || !std::isfinite(w) || w < 0.0f) {
            Log::Warning(
                "audio mixer \"" + m_Name + "\": snapshot \"" + snapshot->m_Name + "\" with weight " +
                std::to_string(w) + " ignored (" +
                (snapshot->m_Mixer != this ? "it belongs to another mixer)" : "weights must be 0 or more)"));
            continue;
        }
        total += w;
        for (std::size_t g = 0; g < m_Blend.size(); ++g) m_Blend[g] += w * snapshot->m_Volumes[g];
    }
    // With no usable weight there is nothing to divide by. Only the scratch array has changed so
    // far, so a transition already running keeps its target.
    if (!(total > 0.0f)) return;
    for (std::size_t g = 0; g < m_Blend.size(); ++g) m_Target[g] = m_Blend[g] / total;
    StartTransition(seconds);
}

void AudioMixer::StartTransition(float seconds) {
    // Written as a negated comparison so that a NaN duration also jumps straight to the target.
    // Without an engine there is no audio system to register the transition with.
    if (!(seconds > 0.0f) || !Engine::HasCurrent()) {
        m_Current = m_Target;
        m_TransitionLeft = 0.0f;
        return;
    }
    // Starting from the current volumes lets a new transition interrupt a running one without a
    // jump in level.
    m_From = m_Current;
    m_TransitionTime = seconds;
    m_TransitionLeft = seconds;
    Engine::Current().GetSystem<AudioSystem>().TrackTransition(shared_from_this());
}

void AudioMixer::AdvanceTransition(float seconds) {
    if (!transitioning()) return;
    // Negative time counts as 0, so a transition cannot run backwards.
    m_TransitionLeft -= std::max(0.0f, seconds);
    // Frame times summed in single precision fall a hair short of round durations.
    if (m_TransitionLeft < 1e-5f) m_TransitionLeft = 0.0f;
    // The fraction done, 0 to 1: with 0.5 s left of 2 s it is 0.75, so a move from 0 to -20 dB
    // stands at -15 dB. The ramp is linear in decibels, not in gain.
    const float t = 1.0f - m_TransitionLeft / m_TransitionTime;
    for (std::size_t g = 0; g < m_Current.size(); ++g)
        m_Current[g] = m_From[g] + (m_Target[g] - m_From[g]) * t;
}

}  // namespace hw
