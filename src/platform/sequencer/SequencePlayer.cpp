/*
 * Runs a sequence asset as a live graph: copies of its clips, a mixer per track and the objects
 * they are bound to. Play builds the graph and joins the sequencer's list, whose walk calls
 * Advance; that moves m_Time, applies the wrap mode and lets Evaluate weigh the clips and call the
 * mixers. TearDown calls the stop hooks and clears the tracks. While m_Evaluating is set the
 * tracks are being walked, so a stop waits in m_StopRequested until the loop is done. m_Playing
 * keeps the asset alive, because the tracks point into it.
 */
#include "platform/sequencer/SequencePlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/sequencer/SequencerSystem.h"
#include "platform/sequencer/TrackKind.h"

namespace hw {
namespace {
constexpr double kEndTolerance = 1e-9;
}

void SequencePlayer::Describe(TypeBuilder<SequencePlayer>& type) {
    type.Field("sequence", &SequencePlayer::sequence)
        .Field("playOnActivation", &SequencePlayer::playOnActivation)
        .Field("wrapMode", &SequencePlayer::wrapMode)
        .Field("unscaledTime", &SequencePlayer::unscaledTime)
        .Field("initialTime", &SequencePlayer::initialTime)
        .Field("bindings", &SequencePlayer::bindings)
        .Field("played", &SequencePlayer::played)
        .Field("stopped", &SequencePlayer::stopped);
    // The cast picks the Play overload without arguments; the bare name would be ambiguous.
    type.Op("Play", static_cast<void (SequencePlayer::*)()>(&SequencePlayer::Play))
        .Op("Pause", &SequencePlayer::Pause)
        .Op("Resume", &SequencePlayer::Resume)
        .Op("Stop", &SequencePlayer::Stop)
        .Op("SetTime", &SequencePlayer::SetTime)
        .Op("SetTimeToMarker", &SequencePlayer::SetTimeToMarker)
        .Op("Skip", &SequencePlayer::Skip);
    type.State("time", [](const SequencePlayer& p) { return p.m_Time; })
        .State("state",
               [](const SequencePlayer& p) { return FieldTraits<SequencePlayState>::Write(p.m_State, {}); })
        .State("playing",
               [](const SequencePlayer& p) { return p.m_Playing ? p.m_Playing->name : std::string(); })
        .State("skipping", [](const SequencePlayer& p) { return p.m_Skipping; });
}

// A paused player carries on from m_Time; initialTime counts only when a new graph is built.
void SequencePlayer::Play() {
    if (m_State == SequencePlayState::Paused) {
        Resume();
        return;
    }
    if (m_State == SequencePlayState::Playing) return;
    if (!sequence) {
        Log::Warning("SequencePlayer on " + sceneObject().path() + ": no sequence to play");
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::Warning("SequencePlayer on " + sceneObject().path() + ": switched off, so \"" + sequence->name +
                     "\" does not play");
        return;
    }
    Instantiate();
    m_Time = std::max(0.0, initialTime);
    m_State = SequencePlayState::Playing;
    m_JustStarted = true;
    Listen(true);
    // Comes last, so listeners find the graph built and the state already Playing.
    played.Invoke();
}

void SequencePlayer::Play(std::shared_ptr<SequenceAsset> asset) {
    if (m_GraphLive) {
        // TearDown would clear m_Tracks while Evaluate or Skip is still looping over them, so the
        // request is dropped, not deferred as in Stop.
        if (m_Evaluating) {
            Log::Warning("SequencePlayer on " + sceneObject().path() +
                         ": a sequence cannot replace itself while it is being played; ignored");
            return;
        }
        TearDown();
    }
    sequence = std::move(asset);
    Play();
}

// Leaving the list is what stops the clock: the system no longer calls Advance, while m_Tracks and
// m_Time stay for Resume.
void SequencePlayer::Pause() {
    if (m_State != SequencePlayState::Playing) return;
    m_State = SequencePlayState::Paused;
    Listen(false);
}

void SequencePlayer::Resume() {
    if (m_State != SequencePlayState::Paused) return;
    m_State = SequencePlayState::Playing;
    Listen(true);
}

void SequencePlayer::Stop() {
    if (!m_GraphLive) return;
    if (m_Evaluating) {
        m_StopRequested = true;
        return;
    }
    TearDown();
}

void SequencePlayer::SetTime(double seconds) {
    // An infinite time would become NaN in the std::fmod of a looping player. Finite times past
    // the end are accepted; Advance wraps or clamps them.
    if (!std::isfinite(seconds)) return;
    m_Time = std::max(0.0, seconds);
}

void SequencePlayer::SetTimeToMarker(const std::string& marker) {
    // The instantiated asset comes first, since `sequence` can be reassigned while a graph is
    // running.
    const SequenceAsset* asset = m_Playing ? m_Playing.get() : sequence.get();
    const SequenceMarker* m = asset ? asset->FindMarker(marker) : nullptr;
    if (!m) {
        Log::Warning("SequencePlayer on " + sceneObject().path() + ": no marker \"" + marker + "\"");
        return;
    }
    SetTime(m->time);
}

void SequencePlayer::Skip(double seconds) {
    if (!m_GraphLive || !std::isfinite(seconds)) return;
    Resume();
    // With a duration of 10, a skip to 5 at time 8 stays at 8, and a skip to 15 lands on 10.
    const double from = m_Time;
    // A skip never goes back, so a second press in the last moments cannot replay them.
    const double to = std::clamp(std::max(seconds, from), 0.0, duration());
    m_Time = to;
    // Stays set until TearDown or the next Instantiate, so frames evaluated after the jump report
    // it too.
    m_Skipping = true;
    // A mixer may call Skip from inside Evaluate. The outer loop then keeps the flag and handles a
    // pending stop, since tearing down here would empty the tracks it is walking.
    const bool outer = !m_Evaluating;
    m_Evaluating = true;
    for (TrackRun& run : m_Tracks) {
        ComputeWeights(run, to);
        for (std::size_t i = 0; i < run.inputs.size(); ++i) {
            const SequenceClip& c = *run.inputs[i].clip;
            // Going from 3 to 10, a clip ending at 3 is not marked, one ending at 10 is, and one
            // ending at 12 is not.
            run.inputs[i].skippedPast = c.end() > from && c.end() <= to + kEndTolerance;
        }
        MixerFrame frame = FrameOf(run, to, 0.0f);
        Engine::Guard(this, "Sequence skip", [&] { run.mixer->OnSkip(frame, run.binding.get()); });
        // The marks are meant for this one OnSkip call; later Process calls must not see them.
        for (MixerInput& in : run.inputs) in.skippedPast = false;
    }
    if (outer) {
        m_Evaluating = false;
        if (m_StopRequested) TearDown();
    }
}

void SequencePlayer::SetBinding(const std::string& name, SceneObject* target) {
    for (SequenceBinding& b : bindings)
        if (b.name == name) {
            b.target = Ref<SceneObject>(target);
            return;
        }
    bindings.push_back({name, Ref<SceneObject>(target)});
}

// The pointer goes stale when TearDown or the next Instantiate clears the tracks.
const std::vector<MixerInput>* SequencePlayer::inputsOf(std::size_t track) const {
    return track < m_Tracks.size() ? &m_Tracks[track].inputs : nullptr;
}

// The first entry with the name decides, even if its target is null.
SceneObject* SequencePlayer::ResolveName(const std::string& name) const {
    for (const SequenceBinding& b : bindings)
        if (b.name == name) return b.target.get();
    return nullptr;
}

void SequencePlayer::Missing(const std::string& name) const {
    Log::Error("SequencePlayer on " + sceneObject().path() + ": \"" + (m_Playing ? m_Playing->name : "") +
               "\" needs the binding \"" + name + "\", which names no live object");
}

void SequencePlayer::WrongType(const std::string& name) const {
    Log::Error("SequencePlayer on " + sceneObject().path() + ": the binding \"" + name +
               "\" has nothing of the kind the sequence needs there");
}

// The span refers to run.inputs itself, so what a mixer writes there stays in the run; m_Skipping
// is copied, hence a fresh frame for each mixer call.
MixerFrame SequencePlayer::FrameOf(TrackRun& run, double time, float dt) {
    MixerFrame frame{*this, *run.track, std::span<MixerInput>(run.inputs)};
    frame.time = time;
    frame.deltaTime = dt;
    frame.skipping = m_Skipping;
    return frame;
}

// Works in two passes: every track is bound and has its mixer before the first OnGraphStart runs.
// A failed binding is logged and the track still plays, its mixer receiving nullptr.
void SequencePlayer::Instantiate() {
    m_Playing = sequence;
    m_Tracks.clear();
    m_Tracks.resize(m_Playing->tracks.size());
    m_GraphLive = true;
    m_Skipping = false;
    m_StopRequested = false;
    for (std::size_t t = 0; t < m_Tracks.size(); ++t) {
        TrackRun& run = m_Tracks[t];
        run.track = &m_Playing->tracks[t];
        const TrackKind& kind = *run.track->kind;
        run.behaviours.reserve(run.track->clips.size());
        run.inputs.resize(run.track->clips.size());
        for (std::size_t i = 0; i < run.track->clips.size(); ++i) {
            const SequenceClip& clip = run.track->clips[i];
            run.behaviours.push_back(clip.clipTemplate->Clone());
            run.behaviours.back()->ResolveReferences(*this);
            run.inputs[i].clip = &clip;
            // The raw pointer survives growth of the vector because the behaviour itself lives on
            // the heap, owned by run.behaviours.
            run.inputs[i].behaviour = run.behaviours.back().get();
            run.inputs[i].displayName = clip.name;
        }
        if (kind.bind) {
            if (SceneObject* object = ResolveName(run.track->binding)) {
                if (Object* bound = kind.bind(*object))
                    run.binding = Ref<Object>(bound);
                else
                    WrongType(run.track->binding);
            } else {
                Missing(run.track->binding);
            }
        }
        run.mixer = kind.createMixer();
        MixerFrame frame = FrameOf(run, m_Time, 0.0f);
        Engine::Guard(this, "Sequence create", [&] { run.mixer->OnCreate(frame); });
    }
    for (TrackRun& run : m_Tracks) {
        for (std::size_t i = 0; i < run.behaviours.size(); ++i) {
            const SequenceClip& clip = *run.inputs[i].clip;
            Engine::Guard(this, "Sequence start", [&] {
                run.behaviours[i]->OnGraphStart({clip, clip.duration});
            });
        }
        MixerFrame frame = FrameOf(run, m_Time, 0.0f);
        Engine::Guard(this, "Sequence start", [&] { run.mixer->OnGraphStart(frame); });
    }
}

void SequencePlayer::TearDown() {
    if (!m_GraphLive) return;
    // Cleared before the hooks run, so a Stop or Skip called from one of them returns at once.
    m_GraphLive = false;
    m_State = SequencePlayState::Stopped;
    m_StopRequested = false;
    Listen(false);
    m_Evaluating = true;  // a stop hook asking to stop again has nothing left to stop
    for (TrackRun& run : m_Tracks) {
        MixerFrame frame = FrameOf(run, m_Time, 0.0f);
        Engine::Guard(this, "Sequence stop", [&] { run.mixer->OnGraphStop(frame); });
        for (auto& b : run.behaviours) Engine::Guard(this, "Sequence stop", [&] { b->OnGraphStop(); });
    }
    // A second loop, so that no mixer is destroyed before all tracks have had their graph stop.
    for (TrackRun& run : m_Tracks) {
        MixerFrame frame = FrameOf(run, m_Time, 0.0f);
        Engine::Guard(this, "Sequence destroy", [&] { run.mixer->OnDestroy(frame); });
    }
    m_Evaluating = false;
    m_Tracks.clear();
    m_Skipping = false;
    ++m_StopCount;
    // Comes last, with the tracks cleared and the state Stopped, so a listener can start a new
    // play.
    stopped.Invoke();
}

// Computes everything from `t` alone and keeps nothing from the previous frame, so time may jump
// either way.
void SequencePlayer::ComputeWeights(TrackRun& run, double t) const {
    const double end = m_Playing->duration;
    const std::size_t n = run.inputs.size();
    for (std::size_t i = 0; i < n; ++i) {
        MixerInput& in = run.inputs[i];
        const SequenceClip& c = *in.clip;
        in.weight = 0.0f;
        in.localTime = 0.0;
        // A clip covers [start, end); the one frame at the very end of the sequence still sees the
        // clips that end there, so their last state is applied.
        const bool inside =
            t >= c.start && (t < c.end() || (t >= end - kEndTolerance && c.end() >= end - kEndTolerance));
        if (inside) {
            // Within the end tolerance `t` can lie just past the clip; the limit keeps `left` from
            // going negative.
            const double local = std::min(t - c.start, c.duration);
            double w = 1.0;
            // An overlap replaces the authored ease. For a duration of 4, a mix-in of 1 and a
            // mix-out of 2, local time 0.5 gives 0.5 / 1 = 0.5; local time 3.5 leaves 0.5 and
            // gives 0.5 / 2 = 0.25. Where both ramps apply, the factors multiply.
            const double mixIn = c.blendIn > 0.0 ? c.blendIn : c.easeIn;
            if (mixIn > 0.0 && local < mixIn) w *= local / mixIn;
            const double mixOut = c.blendOut > 0.0 ? c.blendOut : c.easeOut;
            const double left = c.duration - local;
            if (mixOut > 0.0 && left < mixOut) w *= left / mixOut;
            in.weight = static_cast<float>(std::clamp(w, 0.0, 1.0));
            in.localTime = local;
        } else if (t < c.start && c.preExtrapolation == ClipExtrapolation::Hold &&
                   t >= (i > 0 ? run.inputs[i - 1].clip->end() : 0.0)) {
            // Held ahead of its start, but no earlier than the previous clip's end; localTime
            // stays 0.
            in.weight = 1.0f;
        } else if (t >= c.end() && c.postExtrapolation == ClipExtrapolation::Hold &&
                   (i + 1 == n || t < run.inputs[i + 1].clip->start)) {
            // Held until the next clip starts, or without limit for the last clip, at its final
            // moment.
            in.weight = 1.0f;
            in.localTime = c.duration;
        }
    }
}

// `time` is a copy: when a mixer calls SetTime, the remaining tracks still finish this frame at
// the old time.
void SequencePlayer::Evaluate(double time, float dt) {
    m_Evaluating = true;
    for (TrackRun& run : m_Tracks) {
        ComputeWeights(run, time);
        MixerFrame frame = FrameOf(run, time, dt);
        Engine::Guard(this, "Sequence frame", [&] { run.mixer->Process(frame, run.binding.get()); });
        if (!m_GraphLive) break;
    }
    m_Evaluating = false;
    if (m_StopRequested) TearDown();
}

void SequencePlayer::Advance(float scaledDelta, float unscaledDelta) {
    if (m_State != SequencePlayState::Playing || !m_GraphLive) return;
    const float dt = unscaledTime ? unscaledDelta : scaledDelta;
    if (m_JustStarted)
        m_JustStarted = false;  // the frame a play starts is evaluated at its start time
    else
        m_Time += dt;
    const double end = m_Playing->duration;
    bool reachedEnd = false;
    if (m_Time >= end) {
        switch (wrapMode) {
            case SequenceWrapMode::None:
                // Clamped so the last evaluation falls exactly on the end, where ComputeWeights
                // still includes the clips ending there.
                m_Time = end;
                reachedEnd = true;
                break;
            case SequenceWrapMode::Hold:
                m_Time = end;
                break;
            case SequenceWrapMode::Loop:
                // With an end of 10, 10.4 becomes 0.4, so the overshoot is kept. A zero length is
                // handled apart because std::fmod would return NaN.
                m_Time = end > 0.0 ? std::fmod(m_Time, end) : 0.0;
                break;
        }
    }
    Evaluate(m_Time, dt);
    // A jump back or a pause on the last frame keeps the sequence going.
    if (reachedEnd && m_GraphLive && m_State == SequencePlayState::Playing && m_Time >= end) TearDown();
}

void SequencePlayer::Listen(bool on) {
    if (!Engine::HasCurrent()) return;
    auto& list = Engine::Current().GetSystem<SequencerSystem>().playing();
    if (on)
        list.Add(this, m_ListIndex);
    else
        list.Remove(m_ListIndex);
}

void SequencePlayer::OnActivate() {
    if (playOnActivation) Play();
}

void SequencePlayer::OnDeactivate() {
    Stop();
    // Stop may only have left a request when a mixer caused this; the player leaves the list at
    // once all the same.
    Listen(false);
}

void SequencePlayer::OnDestroy() {
    // TearDown clears m_Tracks, so it must not run while a loop over them is on the stack.
    if (m_GraphLive && !m_Evaluating) TearDown();
    Listen(false);
}

}  // namespace hw
