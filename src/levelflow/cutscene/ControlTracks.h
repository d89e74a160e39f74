#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClipLoader.h"
#include "platform/audio/AudioMixerLoader.h"
#include "platform/audio/AudioSource.h"
#include "platform/math/Math.h"
#include "platform/sequencer/ExposedReference.h"
#include "platform/sequencer/SequenceAsset.h"
#include "platform/sequencer/TrackKind.h"
#include "player/PlayerInput.h"

namespace hw {

class AudioMixer;

// The cutscene track kinds that control the game rather than the picture. Each kind is its clip
// behaviour (`…Behaviour`, the clip's data) and its mixer (`…MixerBehaviour`); the tracks and
// clips themselves are the sequence file's (docs/sequence-format.md).

enum class AudioPlayMode { PlayAudio = 0, DontPlayAudio = 1, PlayAudioIfNotPlaying = 2 };
HW_ENUM_NAMES(AudioPlayMode, {"PlayAudio", AudioPlayMode::PlayAudio},
              {"DontPlayAudio", AudioPlayMode::DontPlayAudio},
              {"PlayAudioIfNotPlaying", AudioPlayMode::PlayAudioIfNotPlaying});

struct AudioSnapshotBehaviour final : ClipBehaviourOf<AudioSnapshotBehaviour> {
    ExposedReference<AudioSource> audioSource;
    std::shared_ptr<AudioClip> audioClip;
    std::shared_ptr<AudioMixerSnapshot> snapshot;
    float volume = 1.0f;
    bool weightedVolume = false;
    AudioPlayMode audioPlayMode = AudioPlayMode::PlayAudio;
    bool m_IsPlaying = false;

    /// Starts the clip's sound once each time the clip becomes active.
    void PlayAudio(float weight);
    void ResolveReferences(const ExposedResolver& r) override { r.Resolve(audioSource); }
    static void Describe(RecordBuilder<AudioSnapshotBehaviour>& r);
};

class AudioSnapshotMixerBehaviour final : public TrackMixer {
public:
    void OnGraphStart(MixerFrame& frame) override;
    void Process(MixerFrame& frame, Object* binding) override;

    AudioMixer* m_Mixer = nullptr;
    std::vector<std::shared_ptr<AudioMixerSnapshot>> m_Snapshots;
    std::vector<float> m_CurrentWeights;

private:
    std::vector<std::shared_ptr<AudioMixerSnapshot>> m_BlendSnapshots;  // the inputs that have one
    std::vector<float> m_BlendWeights;
    std::vector<int> m_BlendIndex;  // input → slot in the blend, or -1
};

struct CutsceneScriptControlBehaviour final : ClipBehaviourOf<CutsceneScriptControlBehaviour> {
    bool playerInputEnabled = false;
    ExposedReference<PlayerInput> playerInput;

    void ResolveReferences(const ExposedResolver& r) override { r.Resolve(playerInput); }
    static void Describe(RecordBuilder<CutsceneScriptControlBehaviour>& r);
};

/// Switches the hero's input per clip; on a skip and when the sequence stops, every input it
/// switched gets back the state it had before the track first touched it.
class CutsceneScriptControlMixerBehaviour final : public TrackMixer {
public:
    void OnCreate(MixerFrame& frame) override;
    void Process(MixerFrame& frame, Object* binding) override;
    void OnSkip(MixerFrame& frame, Object* binding) override;
    void OnGraphStop(MixerFrame& frame) override;

private:
    void GiveBack();
    struct Touched {
        Ref<Component> input;
        bool wasEnabled;
    };
    std::vector<Touched> m_Touched;
};

struct SceneReloaderBehaviour final : ClipBehaviourOf<SceneReloaderBehaviour> {
    /// Starts a background load of the scene that holds `bound`, by its build index.
    void ReloadScene(SceneObject& bound);
    static void Describe(RecordBuilder<SceneReloaderBehaviour>&) {}
};

class SceneReloaderMixerBehaviour final : public TrackMixer {
public:
    void Process(MixerFrame& frame, Object* binding) override;

private:
    bool m_Requested = false;  // one reload per play: the loader would merge the rest anyway
};

struct SetLocationBehaviour final : ClipBehaviourOf<SetLocationBehaviour> {
    Vec3 position{0.0f};
    Vec3 eulerAngles{0.0f};
    static void Describe(RecordBuilder<SetLocationBehaviour>& r);
};

class SetLocationMixerBehaviour final : public TrackMixer {
public:
    void Process(MixerFrame& frame, Object* binding) override;
    void OnSkip(MixerFrame& frame, Object* binding) override;
};

enum class TimeMachineAction { Marker = 0, JumpToTime = 1, JumpToMarker = 2, Pause = 3 };
HW_ENUM_NAMES(TimeMachineAction, {"Marker", TimeMachineAction::Marker},
              {"JumpToTime", TimeMachineAction::JumpToTime},
              {"JumpToMarker", TimeMachineAction::JumpToMarker}, {"Pause", TimeMachineAction::Pause});
enum class Condition { Always = 0, Never = 1 };
HW_ENUM_NAMES(Condition, {"Always", Condition::Always}, {"Never", Condition::Never});

struct TimeMachineBehaviour final : ClipBehaviourOf<TimeMachineBehaviour> {
    TimeMachineAction action = TimeMachineAction::Marker;
    Condition condition = Condition::Always;
    std::string markerToJumpTo;
    std::string markerLabel;
    float timeToJumpTo = 0.0f;

    bool ConditionMet() const { return condition == Condition::Always; }
    /// The label the sequence shows for a clip of this action.
    std::string DisplayName() const;
    static void Describe(RecordBuilder<TimeMachineBehaviour>& r);
};

class TimeMachineMixerBehaviour final : public TrackMixer {
public:
    void OnCreate(MixerFrame& frame) override;
    void Process(MixerFrame& frame, Object* binding) override;

    std::map<std::string, double> markerClips;
};

struct TimeDilationBehaviour final : ClipBehaviourOf<TimeDilationBehaviour> {
    float timeScale = 1.0f;
    static void Describe(RecordBuilder<TimeDilationBehaviour>& r);
};

/// Owns the global time scale only while one of its clips has weight, and gives back only a scale
/// that is still its own: a pause or a panel's freeze that came meanwhile is left standing.
class TimeDilationMixerBehaviour final : public TrackMixer {
public:
    void OnCreate(MixerFrame& frame) override;
    void Process(MixerFrame& frame, Object* binding) override;
    void OnSkip(MixerFrame& frame, Object* binding) override;
    void OnGraphStop(MixerFrame& frame) override;
    void OnDestroy(MixerFrame& frame) override;

    float rememberedScale() const { return m_Remembered; }

private:
    void GiveBack();
    float m_Remembered = 1.0f;
    float m_Written = 1.0f;
    bool m_Writing = false;
    bool m_Yielded = false;  // someone else set the scale during this span of weight
};

struct PathAgentControlBehaviour final : ClipBehaviourOf<PathAgentControlBehaviour> {
    ExposedReference<Transform> destination;
    bool destinationSet = false;

    void ResolveReferences(const ExposedResolver& r) override { r.Resolve(destination); }
    static void Describe(RecordBuilder<PathAgentControlBehaviour>& r);
};

/// Sends the bound path agent to each clip's destination once per play, as soon as the clip weighs
/// more than a half and the agent stands on the mesh. A skip puts the agent at the destinations of
/// the clips it jumps over, so a character is never left half-way.
class PathAgentControlMixerBehaviour final : public TrackMixer {
public:
    void OnGraphStart(MixerFrame& frame) override;
    void Process(MixerFrame& frame, Object* binding) override;
    void OnSkip(MixerFrame& frame, Object* binding) override;
};

void RegisterControlTracks();

}  // namespace hw
