/*
 * Lets a cutscene act on the running game: sound and mixer snapshots, player input, scene reloads,
 * object placement, jumps in playback, time scale and path agents. For each track kind a mixer
 * receives a MixerFrame, reads the weight and the clip behaviour of its inputs, and applies them
 * to the binding or to references the clips hold. Apart from audio and placement, Process returns
 * at once while the frame is skipping. OnSkip, where a mixer has one, either hands back borrowed
 * state or puts the object where the skipped clips would have left it. RegisterControlTracks ties
 * each clip and mixer pair to its track name.
 */
#include "levelflow/cutscene/ControlTracks.h"

#include <cmath>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioMixerSnapshot.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/navigation/PathAgent.h"
#include "platform/scene/SceneLoader.h"
#include "platform/sequencer/SequencePlayer.h"
#include "platform/services/TextFormat.h"
#include "player/PlayerInput.h"

namespace hw {
namespace {
constexpr float kFullWeightTolerance = 1e-5f;
bool FullWeight(float w) {
    return std::fabs(w - 1.0f) <= kFullWeightTolerance;
}
}  // namespace

// ---- AudioSnapshot ---------------------------------------------------------------------------

void AudioSnapshotBehaviour::Describe(RecordBuilder<AudioSnapshotBehaviour>& r) {
    // m_IsPlaying is not described because it is play state that PlayAudio keeps, not clip data.
    r.Field("audioSource", &AudioSnapshotBehaviour::audioSource)
        .Field("audioClip", &AudioSnapshotBehaviour::audioClip)
        .Field("snapshot", &AudioSnapshotBehaviour::snapshot)
        .Field("volume", &AudioSnapshotBehaviour::volume)
        .Field("weightedVolume", &AudioSnapshotBehaviour::weightedVolume)
        .Field("audioPlayMode", &AudioSnapshotBehaviour::audioPlayMode);
}

// The mixer calls this on each frame with the clip's weight. In PlayAudio mode m_IsPlaying records
// that the current stretch of weight has had its start, so a sound that ends while the clip is
// still active is not begun again. A weight of zero clears it for the next stretch.
void AudioSnapshotBehaviour::PlayAudio(float weight) {
    AudioSource* source = audioSource.get();
    if (audioPlayMode == AudioPlayMode::DontPlayAudio) return;
    if (!source || !audioClip) return;
    if (audioPlayMode == AudioPlayMode::PlayAudioIfNotPlaying && source->isPlaying()) return;
    // A source that has no clip of its own yet is exactly the one that needs this clip's sound.
    if (weight > 0.0f) {
        // A source that is already playing this same clip runs on instead of being started over; a
        // silent source, or one with another clip, is given this clip and played.
        if (!m_IsPlaying && (source->clip != audioClip || !source->isPlaying())) {
            source->clip = audioClip;
            source->Play();
        }
        m_IsPlaying = true;
    } else {
        m_IsPlaying = false;
    }
}

// Sizes the per-input arrays that Process indexes, so it must run before the first Process and
// with the same input count. It also packs the usable snapshots: for inputs with snapshots A, none
// and B on one mixer, m_BlendSnapshots is {A, B} and m_BlendIndex is {0, -1, 1}.
void AudioSnapshotMixerBehaviour::OnGraphStart(MixerFrame& frame) {
    const std::size_t n = frame.inputCount();
    m_Snapshots.assign(n, nullptr);
    m_CurrentWeights.assign(n, 0.0f);
    m_BlendIndex.assign(n, -1);
    m_BlendSnapshots.clear();
    m_Mixer = nullptr;
    for (std::size_t i = 0; i < n; ++i) m_Snapshots[i] = frame.behaviour<AudioSnapshotBehaviour>(i).snapshot;
    // The first input alone decides the mixer. If it has no snapshot, m_Mixer stays null, the
    // blend list stays empty and the track does only its audio work.
    if (n > 0 && m_Snapshots[0]) m_Mixer = &m_Snapshots[0]->mixer();
    // Only snapshots of the first one's mixer take part in its blend; the others are told once.
    for (std::size_t i = 0; i < n; ++i) {
        if (!m_Snapshots[i] || !m_Mixer) continue;
        if (&m_Snapshots[i]->mixer() != m_Mixer) {
            Log::Warning("AudioSnapshot track \"" + frame.track.name + "\": snapshot \"" +
                         m_Snapshots[i]->name() +
                         "\" belongs to another mixer and takes no part in the blend");
            continue;
        }
        m_BlendIndex[i] = static_cast<int>(m_BlendSnapshots.size());
        m_BlendSnapshots.push_back(m_Snapshots[i]);
    }
    // Kept slot for slot beside m_BlendSnapshots, because TransitionToSnapshots receives the two
    // lists together.
    m_BlendWeights.assign(m_BlendSnapshots.size(), 0.0f);
}

void AudioSnapshotMixerBehaviour::Process(MixerFrame& frame, Object*) {
    for (std::size_t i = 0; i < frame.inputCount(); ++i) {
        const float w = frame.weight(i);
        m_CurrentWeights[i] = w;
        // Input numbers and blend slots differ as soon as one input is left out of the blend,
        // hence the detour through m_BlendIndex.
        if (m_BlendIndex[i] >= 0) m_BlendWeights[static_cast<std::size_t>(m_BlendIndex[i])] = w;
        auto& clip = frame.behaviour<AudioSnapshotBehaviour>(i);
        clip.PlayAudio(w);
        // The volume is written on each frame, also in DontPlayAudio mode and at zero weight. With
        // weightedVolume, a volume of 0.8 at weight 0.5 sets 0.4. If two clips share a source, the
        // later input's volume stands.
        if (AudioSource* source = clip.audioSource.get())
            source->volume = clip.weightedVolume ? clip.volume * w : clip.volume;
    }
    if (m_Mixer && !m_BlendSnapshots.empty()) {
        float total = 0.0f;
        for (float w : m_BlendWeights) total += w;
        // With no clip active there is no blend to move to: the mixer stays where it is.
        if (total > 0.0f) m_Mixer->TransitionToSnapshots(m_BlendSnapshots, m_BlendWeights, 0.0f);
    }
}

// ---- CutsceneScriptControl ------------------------------------------------------------------

void CutsceneScriptControlBehaviour::Describe(RecordBuilder<CutsceneScriptControlBehaviour>& r) {
    r.Field("playerInputEnabled", &CutsceneScriptControlBehaviour::playerInputEnabled)
        .Field("playerInput", &CutsceneScriptControlBehaviour::playerInput);
}

void CutsceneScriptControlMixerBehaviour::OnCreate(MixerFrame& frame) {
    m_Touched.reserve(frame.inputCount());
}

void CutsceneScriptControlMixerBehaviour::Process(MixerFrame& frame, Object*) {
    if (frame.skipping) return;  // given back at the skip; the last moments must not take it again
    for (std::size_t i = 0; i < frame.inputCount(); ++i) {
        // A clip that is still easing in or out leaves the input alone; the switch happens only at
        // full weight.
        if (!FullWeight(frame.weight(i))) continue;
        auto& clip = frame.behaviour<CutsceneScriptControlBehaviour>(i);
        PlayerInput* input = clip.playerInput.get();
        if (!input) continue;
        bool known = false;
        for (const Touched& t : m_Touched) known = known || t.input == input;
        // The old state must be recorded before SetEnabled and only on first touch. Otherwise a
        // second clip on the same input would record what the first clip had set, and GiveBack
        // would restore the wrong state.
        if (!known) m_Touched.push_back({Ref<Component>(input), input->enabled()});
        if (input->enabled() != clip.playerInputEnabled) input->SetEnabled(clip.playerInputEnabled);
    }
}

// Called on a skip and again when the graph stops. Clearing the list makes the second call do
// nothing and lets a later Process record the states afresh.
void CutsceneScriptControlMixerBehaviour::GiveBack() {
    for (const Touched& t : m_Touched)
        if (t.input && t.input->enabled() != t.wasEnabled) t.input->SetEnabled(t.wasEnabled);
    m_Touched.clear();
}

void CutsceneScriptControlMixerBehaviour::OnSkip(MixerFrame&, Object*) {
    GiveBack();
}
void CutsceneScriptControlMixerBehaviour::OnGraphStop(MixerFrame&) {
    GiveBack();
}

// ---- SceneReloader --------------------------------------------------------------------------

void SceneReloaderBehaviour::ReloadScene(SceneObject& bound) {
    Scene* scene = bound.scene();
    // The load goes by build index, so a scene with a negative one cannot be requested.
    if (!scene || scene->buildIndex() < 0) {
        Log::Error("SceneReloader: \"" + bound.name() +
                   "\" is in no scene of the build list; nothing reloads");
        return;
    }
    SceneLoader::Current().LoadSceneAsync(scene->buildIndex());
}

void SceneReloaderMixerBehaviour::Process(MixerFrame& frame, Object* binding) {
    auto* object = static_cast<SceneObject*>(binding);
    if (!object || m_Requested || frame.skipping) return;
    for (std::size_t i = 0; i < frame.inputCount(); ++i)
        if (FullWeight(frame.weight(i))) {
            frame.behaviour<SceneReloaderBehaviour>(i).ReloadScene(*object);
            // Set even when ReloadScene found nothing to load, so its error is logged once and not
            // on each frame the clip lasts.
            m_Requested = true;
            return;
        }
}

// ---- SetLocation ----------------------------------------------------------------------------

void SetLocationBehaviour::Describe(RecordBuilder<SetLocationBehaviour>& r) {
    r.Field("position", &SetLocationBehaviour::position)
        .Field("eulerAngles", &SetLocationBehaviour::eulerAngles);
}

// The pose is written again on each frame at full weight, which holds the object there against
// other movement. Outside the clips the transform is not touched, so the last pose remains.
void SetLocationMixerBehaviour::Process(MixerFrame& frame, Object* binding) {
    auto* t = static_cast<Transform*>(binding);
    if (!t) return;
    for (std::size_t i = 0; i < frame.inputCount(); ++i)
        if (FullWeight(frame.weight(i))) {
            const auto& clip = frame.behaviour<SetLocationBehaviour>(i);
            t->SetPositionAndRotation(clip.position, Euler(clip.eulerAngles));
        }
}

void SetLocationMixerBehaviour::OnSkip(MixerFrame& frame, Object* binding) {
    auto* t = static_cast<Transform*>(binding);
    if (!t) return;
    // The clips jumped over happen at once, in order, so the object ends where the last one puts it.
    for (std::size_t i = 0; i < frame.inputCount(); ++i)
        if (frame.inputs[i].skippedPast) {
            const auto& clip = frame.behaviour<SetLocationBehaviour>(i);
            t->SetPositionAndRotation(clip.position, Euler(clip.eulerAngles));
        }
}

// ---- TimeMachine ----------------------------------------------------------------------------

void TimeMachineBehaviour::Describe(RecordBuilder<TimeMachineBehaviour>& r) {
    r.Field("action", &TimeMachineBehaviour::action)
        .Field("condition", &TimeMachineBehaviour::condition)
        .Field("markerToJumpTo", &TimeMachineBehaviour::markerToJumpTo)
        .Field("markerLabel", &TimeMachineBehaviour::markerLabel)
        .Field("timeToJumpTo", &TimeMachineBehaviour::timeToJumpTo);
}

std::string TimeMachineBehaviour::DisplayName() const {
    switch (action) {
        case TimeMachineAction::Marker:
            return "\u25CF " + markerLabel;
        case TimeMachineAction::JumpToTime:
            return "\u21A9 " + TextFormat::Float(timeToJumpTo);
        case TimeMachineAction::JumpToMarker:
            // U+FE0E asks for the plain text form of the arrow before it, not the emoji form.
            return "\u21A9\uFE0E  " + markerToJumpTo;
        case TimeMachineAction::Pause:
            return "||";
    }
    // Reached only when action holds a value outside the enum.
    return {};
}

// Builds the table that turns a marker label into a time, which Process needs for its jumps. If
// two Marker clips share a label, the first in input order wins: with one at 2 and one at 9, the
// jump goes to 2.
void TimeMachineMixerBehaviour::OnCreate(MixerFrame& frame) {
    markerClips.clear();
    for (std::size_t i = 0; i < frame.inputCount(); ++i) {
        auto& clip = frame.behaviour<TimeMachineBehaviour>(i);
        frame.inputs[i].displayName = clip.DisplayName();
        if (clip.action == TimeMachineAction::Marker && !markerClips.contains(clip.markerLabel))
            markerClips.emplace(clip.markerLabel, frame.inputs[i].clip->start);
    }
}

void TimeMachineMixerBehaviour::Process(MixerFrame& frame, Object*) {
    // A skipped sequence goes to its end: nothing may loop it back or hold it any more.
    if (frame.skipping) return;
    for (std::size_t i = 0; i < frame.inputCount(); ++i) {
        // Any weight above zero is enough here, so a jump or pause does not wait for full weight.
        // The negated test also passes over a NaN weight.
        if (!(frame.weight(i) > 0.0f)) continue;
        auto& clip = frame.behaviour<TimeMachineBehaviour>(i);
        switch (clip.action) {
            case TimeMachineAction::JumpToTime:
                if (clip.ConditionMet()) frame.player.SetTime(clip.timeToJumpTo);
                break;
            case TimeMachineAction::JumpToMarker:
                if (clip.ConditionMet()) {
                    const auto it = markerClips.find(clip.markerToJumpTo);
                    // A label without a Marker clip leaves playback where it is; the validate hook
                    // set in RegisterControlTracks reports such a clip by name.
                    if (it != markerClips.end()) frame.player.SetTime(it->second);
                }
                break;
            // A pause does not consult the condition, and canHold below treats it the same way.
            case TimeMachineAction::Pause:
                Log::Info("Pause");
                frame.player.Pause();
                break;
            case TimeMachineAction::Marker:
                break;
        }
    }
}

// ---- TimeDilation ---------------------------------------------------------------------------

void TimeDilationBehaviour::Describe(RecordBuilder<TimeDilationBehaviour>& r) {
    r.Field("timeScale", &TimeDilationBehaviour::timeScale);
}

void TimeDilationMixerBehaviour::OnCreate(MixerFrame&) {
    // Gives rememberedScale a value before any clip has run; Process takes the scale anew when a
    // span of weight begins.
    m_Remembered = Time::timeScale();
}

// A span of weight begins by remembering the current scale, then writes a blend on each frame. If
// another writer changes the scale, the track yields and writes nothing more until the total
// weight has fallen to zero, which ends the span and arms the next.
void TimeDilationMixerBehaviour::Process(MixerFrame& frame, Object*) {
    if (frame.skipping) return;
    float total = 0.0f;
    float blended = 0.0f;
    for (std::size_t i = 0; i < frame.inputCount(); ++i) {
        const float w = frame.weight(i);
        total += w;
        blended += w * frame.behaviour<TimeDilationBehaviour>(i).timeScale;
    }
    if (!(total > 0.0f)) {
        GiveBack();
        m_Yielded = false;
        return;
    }
    if (m_Yielded) return;
    // Must come before the write below, which would otherwise wipe out the foreign value. Clearing
    // m_Writing also keeps GiveBack from touching that value later.
    if (m_Writing && Time::timeScale() != m_Written) {
        // A pause or a panel froze (or set) the game meanwhile: theirs stands until the clips end.
        m_Writing = false;
        m_Yielded = true;
        return;
    }
    // Taken only at the start of a span. Read again later, it would return the track's own blend,
    // and the scale would drift further on each frame.
    if (!m_Writing) m_Remembered = Time::timeScale();
    // Weight the clips leave free goes to the remembered scale: a clip scale of 0.2 at weight 0.5
    // over a remembered 1 gives 0.1 + 0.5 = 0.6.
    m_Written = blended + (1.0f - total) * m_Remembered;
    m_Writing = true;
    Time::SetTimeScale(m_Written);
}

// Reached from a gap between clips, a skip, a graph stop and the mixer's end. After the first of
// these m_Writing is false, so further calls change nothing until Process writes again.
void TimeDilationMixerBehaviour::GiveBack() {
    if (m_Writing && Time::timeScale() == m_Written) Time::SetTimeScale(m_Remembered);
    m_Writing = false;
}

void TimeDilationMixerBehaviour::OnSkip(MixerFrame&, Object*) {
    GiveBack();
}
void TimeDilationMixerBehaviour::OnGraphStop(MixerFrame&) {
    GiveBack();
}
void TimeDilationMixerBehaviour::OnDestroy(MixerFrame&) {
    GiveBack();
}

// ---- PathAgentControl -----------------------------------------------------------------------

void PathAgentControlBehaviour::Describe(RecordBuilder<PathAgentControlBehaviour>& r) {
    r.Field("destination", &PathAgentControlBehaviour::destination);
}

void PathAgentControlMixerBehaviour::OnGraphStart(MixerFrame& frame) {
    // Lets a replay send the agent again; a flag left from the last play would make Process pass
    // the clip over.
    for (std::size_t i = 0; i < frame.inputCount(); ++i)
        frame.behaviour<PathAgentControlBehaviour>(i).destinationSet = false;
}

void PathAgentControlMixerBehaviour::Process(MixerFrame& frame, Object* binding) {
    auto* agent = static_cast<PathAgent*>(binding);
    if (!agent || frame.skipping) return;
    for (std::size_t i = 0; i < frame.inputCount(); ++i) {
        auto& clip = frame.behaviour<PathAgentControlBehaviour>(i);
        // When two crossfading clips share a weight of 1, at most one lies above a half: at 0.6
        // and 0.4 only the first sends the agent.
        if (!(frame.weight(i) > 0.5f) || clip.destinationSet) continue;
        // Off the mesh: tried again next frame, until the clip's weight drops to a half.
        if (clip.destination && agent->isOnNavMesh()) {
            // The position is read once, so a destination that moves afterwards is not followed.
            agent->SetDestination(clip.destination->position());
            clip.destinationSet = true;
        }
    }
}

void PathAgentControlMixerBehaviour::OnSkip(MixerFrame& frame, Object* binding) {
    auto* agent = static_cast<PathAgent*>(binding);
    if (!agent) return;
    for (std::size_t i = 0; i < frame.inputCount(); ++i) {
        auto& clip = frame.behaviour<PathAgentControlBehaviour>(i);
        if (!frame.inputs[i].skippedPast || !clip.destination) continue;
        // The warps run in input order, so the agent ends at the last skipped destination it could
        // reach. ResetPath follows only a successful warp, so that an earlier walk does not go on
        // from the new place.
        if (agent->Warp(clip.destination->position())) agent->ResetPath();
        // Marked whether or not the warp succeeded, so Process does not walk the agent to a place
        // the skip has passed.
        clip.destinationSet = true;
    }
}

// ---- registration ---------------------------------------------------------------------------

void RegisterControlTracks() {
    // Where a third type is given, it is the binding type, and the mixer casts its binding to
    // exactly that type with static_cast. Change the two together. The kinds without one ignore
    // the binding.
    TrackKinds::Register(
        MakeTrackKind<AudioSnapshotBehaviour, AudioSnapshotMixerBehaviour>("AudioSnapshot", ClipCaps::All));
    TrackKinds::Register(MakeTrackKind<CutsceneScriptControlBehaviour, CutsceneScriptControlMixerBehaviour>(
        "CutsceneScriptControl", ClipCaps::None));
    TrackKinds::Register(MakeTrackKind<SceneReloaderBehaviour, SceneReloaderMixerBehaviour, SceneObject>(
        "SceneReloader", ClipCaps::None, "scene object"));
    TrackKinds::Register(MakeTrackKind<SetLocationBehaviour, SetLocationMixerBehaviour, Transform>(
        "SetLocation", ClipCaps::None, "transform"));

    TrackKind timeMachine =
        MakeTrackKind<TimeMachineBehaviour, TimeMachineMixerBehaviour>("TimeMachine", ClipCaps::None);
    // Looks for each JumpToMarker clip's label among the Marker clips of the same track. The first
    // label not found is returned as a message; an empty string means that each jump has its
    // marker.
    timeMachine.validate = [](const SequenceTrack& track) -> std::string {
        for (const SequenceClip& c : track.clips) {
            const auto& b = static_cast<const TimeMachineBehaviour&>(*c.clipTemplate);
            if (b.action != TimeMachineAction::JumpToMarker) continue;
            bool found = false;
            for (const SequenceClip& m : track.clips) {
                const auto& mb = static_cast<const TimeMachineBehaviour&>(*m.clipTemplate);
                found =
                    found || (mb.action == TimeMachineAction::Marker && mb.markerLabel == b.markerToJumpTo);
            }
            if (!found)
                return "clip \"" + c.name + "\" jumps to the marker \"" + b.markerToJumpTo +
                       "\", which no Marker clip of the track carries";
        }
        return {};
    };
    // Tells whether a clip can keep the sequence from running on to its end. A pause can, and a
    // jump whose condition is Never cannot. A jump to a time can if the target lies before the
    // clip's end, since playback then meets the clip again: for a clip from 4 to 6, a target of 5
    // counts and 8 does not. A marker jump counts wherever its marker lies.
    timeMachine.canHold = [](const ClipBehaviour& clip, const SequenceClip& info) {
        const auto& b = static_cast<const TimeMachineBehaviour&>(clip);
        if (b.action == TimeMachineAction::Pause) return true;
        if (b.condition != Condition::Always) return false;
        if (b.action == TimeMachineAction::JumpToTime)
            return static_cast<double>(b.timeToJumpTo) < info.end();
        return b.action == TimeMachineAction::JumpToMarker;
    };
    TrackKinds::Register(std::move(timeMachine));
    TrackKinds::Register(
        MakeTrackKind<TimeDilationBehaviour, TimeDilationMixerBehaviour>("TimeDilation", ClipCaps::All));
    TrackKinds::Register(MakeTrackKind<PathAgentControlBehaviour, PathAgentControlMixerBehaviour, PathAgent>(
        "PathAgentControl", ClipCaps::None, "path agent"));
}

}  // namespace hw
