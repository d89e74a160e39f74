#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/engine/FieldTraits.h"

namespace hw {

struct StateBehaviourType;

enum class AnimatorParameterType : std::uint8_t { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    int id = 0;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;  // int, and 0/1 for bools and triggers
    int curveSlot = -1;  // >= 0: a float written every update from the playing clips' curves
};

enum class ConditionMode : std::uint8_t { Greater, Less, Equals, NotEqual, If, IfNot };

struct TransitionCondition {
    int parameter = -1;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
    int intThreshold = 0;
};

struct StateTransition {
    int target = -1;  // state index in the layer
    std::vector<TransitionCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;  // normalised time of the source state
    float duration = 0;  // seconds, or the source state's normalised time
    bool fixedDuration = true;
    float offset = 0;                  // the target's starting normalised time
    bool canTransitionToSelf = false;  // any-state transitions only
};

struct BlendMotion {
    int clip = -1;
    float threshold = 0;
};

struct AnimatorState {
    std::string name;
    std::string tag;
    std::string fullPath;
    int id = 0, fullPathId = 0, tagId = 0;
    float speed = 1;
    int speedParameter = -1;         // float parameter multiplying `speed`
    int clip = -1;                   // a single clip, or
    int blendParameter = -1;         // a 1-D blend of `blend` on this float parameter
    std::vector<BlendMotion> blend;  // thresholds strictly increasing
    bool loop = false;               // every clip of the state loops
    int group = -1;                  // index in the layer's groups, -1 for the layer's own machine
    std::vector<int> behaviours;     // behaviour slots receiving this state's calls, outer first
    std::vector<StateTransition> transitions;
};

/// A named group of states inside a layer (a sub-state machine): its behaviours get the calls of its
/// states plus machine enter and exit.
struct StateGroup {
    std::string name;
    int parent = -1;
    std::vector<int> behaviours;  // its own behaviour slots
};

struct AnimatorLayer {
    std::string name;
    float weight = 1;  // blends the layer's curve values over the layers before it (layer 0: always 1)
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<StateTransition> anyStateTransitions;  // tried before the current state's own
    std::vector<StateGroup> groups;
    std::vector<int> behaviours;  // on the layer's own machine
};

/// A behaviour as authored: instantiated per state machine.
struct BehaviourDesc {
    const StateBehaviourType* type = nullptr;
    Json desc;             // the authored object, "type" and fields
    std::string location;  // for messages
};

/// A controller asset (content/animators/NAME.json, see docs/animation-format.md): parameters, clips
/// and layers of states with their transitions and behaviours. Immutable once loaded and shared by
/// every state machine that names it.
class AnimatorController {
public:
    /// Builds a controller from its JSON; nullptr after adding every problem found to `problems`,
    /// each as "file: location: problem".
    static std::shared_ptr<AnimatorController> FromJson(const Json& document, const std::string& file,
                                                        std::vector<std::string>& problems);
    /// Reads and builds the file at `resolvedPath`; nullptr with the problems joined in `problem`
    /// (the first five, then "and N more problems").
    static std::shared_ptr<AnimatorController> LoadFile(const std::string& resolvedPath,
                                                        const std::string& authoredPath,
                                                        std::string& problem);

    const std::string& file() const { return m_File; }
    const std::vector<AnimatorParameter>& parameters() const { return m_Parameters; }
    const std::vector<AnimationClip>& clips() const { return m_Clips; }
    const std::vector<AnimatorLayer>& layers() const { return m_Layers; }
    const std::vector<BehaviourDesc>& behaviours() const { return m_Behaviours; }
    /// The parameters written from curves, by curve slot.
    const std::vector<int>& curveParameters() const { return m_CurveParameters; }
    int eventCount() const { return m_EventCount; }

    /// Index of the parameter with this id, or -1.
    int FindParameter(int id) const;
    /// Index of the state whose short name or full path has this id, or -1.
    int FindState(int layer, int id) const;
    int FindLayer(std::string_view name) const;

private:
    friend class ControllerReader;
    std::string m_File;
    std::vector<AnimatorParameter> m_Parameters;
    std::vector<std::pair<int, int>> m_ParameterById;  // (id, index), sorted by id
    std::vector<AnimationClip> m_Clips;
    std::vector<AnimatorLayer> m_Layers;
    std::vector<BehaviourDesc> m_Behaviours;
    std::vector<int> m_CurveParameters;
    int m_EventCount = 0;
};

template <>
struct AssetLoader<AnimatorController> {
    static std::shared_ptr<AnimatorController> Load(const std::string& resolvedPath,
                                                    const std::string& authoredPath, std::string& problem) {
        return AnimatorController::LoadFile(resolvedPath, authoredPath, problem);
    }
};

}  // namespace hw
