#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/EventHook.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/sequencer/ExposedReference.h"
#include "platform/sequencer/SequenceAsset.h"
#include "platform/sequencer/TrackMixer.h"

namespace hw {

/// What happens when playback reaches the end: stop and tear the graph down (None), stay on the
/// last frame and keep playing (Hold), start again from 0 (Loop).
enum class SequenceWrapMode { Hold = 0, Loop = 1, None = 2 };
HW_ENUM_NAMES(SequenceWrapMode, {"Hold", SequenceWrapMode::Hold}, {"Loop", SequenceWrapMode::Loop},
              {"None", SequenceWrapMode::None});

enum class SequencePlayState { Stopped = 0, Playing = 1, Paused = 2 };
HW_ENUM_NAMES(SequencePlayState, {"Stopped", SequencePlayState::Stopped},
              {"Playing", SequencePlayState::Playing}, {"Paused", SequencePlayState::Paused});

/// One scene object a player lends its sequences: tracks name it as their binding, clips as an
/// exposed reference.
struct SequenceBinding {
    std::string name;
    Ref<SceneObject> target;
    static void Describe(RecordBuilder<SequenceBinding>& r) {
        r.Field("name", &SequenceBinding::name).Field("target", &SequenceBinding::target);
    }
};

/// Plays a sequence (the director). Playing instantiates it: each clip's template is copied and its
/// exposed references are resolved through `bindings`, each track gets its mixer; every frame while
/// it plays (after the frame hooks and routines) the time advances in game time, unless
/// `unscaledTime`, and every mixer is called with its binding and its clips' weights. Reaching the
/// end with wrap mode None, `Stop()`, switching the player's object off and destroying it all stop
/// the sequence: graph stop, then the mixers are destroyed, which gives the bound objects back.
class SequencePlayer final : public Component, private ExposedResolver {
public:
    std::shared_ptr<SequenceAsset> sequence;
    /// Play when the object is activated.
    bool playOnActivation = false;
    SequenceWrapMode wrapMode = SequenceWrapMode::None;
    /// Advance in real time: time dilation and pause do not act on the sequence.
    bool unscaledTime = false;
    /// Where playback starts.
    double initialTime = 0.0;
    std::vector<SequenceBinding> bindings;
    /// Invoked when a play starts, and when the sequence stops (the real stop, however it comes).
    EventHook played;
    EventHook stopped;

    /// Starts `sequence` from `initialTime`; resumes a paused one; a playing one plays on.
    void Play();
    /// Stops whatever plays and plays `asset` from the start.
    void Play(std::shared_ptr<SequenceAsset> asset);
    /// Keeps the graph and its time (no stop hooks).
    void Pause();
    void Resume();
    void Stop();
    /// Jumps to `seconds`; the next evaluation happens there.
    void SetTime(double seconds);
    void SetTimeToMarker(const std::string& marker);
    /// A jump to `seconds` that ends the sequence for sure: the player resumes if paused, mixers see
    /// the clips jumped over (so what moves the world lands at its end state and what the hero needs
    /// is given back), and from then on nothing in the sequence may pause it or jump it back.
    void Skip(double seconds);
    /// Binds (or rebinds) `name` for the next instantiation.
    void SetBinding(const std::string& name, SceneObject* target);

    double time() const { return m_Time; }
    double duration() const { return sequence ? sequence->duration : 0.0; }
    SequencePlayState state() const { return m_State; }
    bool isPlaying() const { return m_State == SequencePlayState::Playing; }
    bool hasGraph() const { return !m_Tracks.empty() || m_GraphLive; }
    bool skipping() const { return m_Skipping; }
    /// How many times a play has stopped (tests and the trigger zone's finish use it).
    std::uint32_t stopCount() const { return m_StopCount; }

    /// The sequencer's frame work: advance, wrap, evaluate.
    void Advance(float scaledDelta, float unscaledDelta);
    /// Inputs of track `index` of the running graph (tests, dumps).
    const std::vector<MixerInput>* inputsOf(std::size_t track) const;

    void OnActivate() override;
    void OnDeactivate() override;
    void OnDestroy() override;

    static void Describe(TypeBuilder<SequencePlayer>& type);

private:
    struct TrackRun {
        const SequenceTrack* track = nullptr;
        std::unique_ptr<TrackMixer> mixer;
        std::vector<std::unique_ptr<ClipBehaviour>> behaviours;
        std::vector<MixerInput> inputs;
        Ref<Object> binding;
    };

    void Instantiate();
    void TearDown();
    void Evaluate(double time, float dt);
    void ComputeWeights(TrackRun& run, double time) const;
    MixerFrame FrameOf(TrackRun& run, double time, float dt);
    void Listen(bool on);

    SceneObject* ResolveName(const std::string& name) const override;
    void Missing(const std::string& name) const override;
    void WrongType(const std::string& name) const override;

    std::vector<TrackRun> m_Tracks;
    std::shared_ptr<SequenceAsset> m_Playing;  // the asset of the live graph
    double m_Time = 0.0;
    SequencePlayState m_State = SequencePlayState::Stopped;
    bool m_GraphLive = false;
    bool m_JustStarted = false;
    bool m_Skipping = false;
    bool m_Evaluating = false;
    bool m_StopRequested = false;
    std::uint32_t m_StopCount = 0;
    std::int32_t m_ListIndex = -1;
};

}  // namespace hw
