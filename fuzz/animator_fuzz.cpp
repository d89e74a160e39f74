// libFuzzer target for animator controllers (content/animators/*.json): the input is read through the
// same file path the asset cache uses, with every state behaviour of the game registered. A refused
// controller gives one problem line naming the file first; an accepted one holds only indices that
// exist (states, parameters, clips, behaviour slots); nothing is written.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "GameRegistration.h"
#include "platform/animation/AnimatorController.h"
#include "platform/engine/Log.h"

namespace {

// Each run stores the input under one fixed path, snapshots the scratch folder, loads the file and
// then judges the outcome. A returned controller goes through CheckIndices, while a null one must
// have left its reason in the problem text. Any broken rule ends in an abort, which is how the
// fuzzer learns that the input is worth keeping. With a count of zero, InRange rejects every
// index.
bool InRange(int index, std::size_t count) { return index >= 0 && static_cast<std::size_t>(index) < count; }
// Only -1 means "none": with a count of 3, -1 to 2 pass while -2 and 3 fail.
bool NoneOrInRange(int index, std::size_t count) { return index == -1 || InRange(index, count); }

/// The runtime indexes these without checking, so an accepted controller must hold only valid ones.
void CheckIndices(const hw::AnimatorController& controller) {
    // Parameters, clips and behaviours are counted for the whole controller, whereas states and
    // groups are counted layer by layer below.
    const std::size_t parameters = controller.parameters().size();
    const std::size_t clips = controller.clips().size();
    const std::size_t behaviours = controller.behaviours().size();
    auto checkSlots = [&](const std::vector<int>& slots) {
        for (int slot : slots) hw::fuzz::Check(InRange(slot, behaviours), "behaviour slots exist");
    };
    for (const hw::AnimatorLayer& layer : controller.layers()) {
        const std::size_t states = layer.states.size();
        // A layer without states has no valid default, so the field is not checked there. Any
        // transition in such a layer still fails, as no target is in range.
        hw::fuzz::Check(states == 0 || InRange(layer.defaultState, states), "the default state exists");
        auto checkTransition = [&](const hw::StateTransition& transition) {
            hw::fuzz::Check(InRange(transition.target, states), "a transition leads to a state of its layer");
            for (const hw::TransitionCondition& condition : transition.conditions) {
                hw::fuzz::Check(InRange(condition.parameter, parameters), "a condition reads a parameter");
            }
        };
        for (const hw::StateTransition& transition : layer.anyStateTransitions) checkTransition(transition);
        for (const hw::StateGroup& group : layer.groups) {
            hw::fuzz::Check(NoneOrInRange(group.parent, layer.groups.size()), "a group's parent exists");
            checkSlots(group.behaviours);
        }
        checkSlots(layer.behaviours);
        for (const hw::AnimatorState& state : layer.states) {
            hw::fuzz::Check(NoneOrInRange(state.clip, clips), "a state's clip exists");
            hw::fuzz::Check(NoneOrInRange(state.speedParameter, parameters), "a speed parameter exists");
            hw::fuzz::Check(NoneOrInRange(state.blendParameter, parameters), "a blend parameter exists");
            hw::fuzz::Check(NoneOrInRange(state.group, layer.groups.size()), "a state's group exists");
            // Thresholds must rise strictly: 0, 0.5, 0.5 aborts at the third entry, and so does a
            // not-a-number, which compares false.
            for (std::size_t i = 0; i < state.blend.size(); ++i) {
                // Unlike the state's own clip, a blend entry may not use -1.
                hw::fuzz::Check(InRange(state.blend[i].clip, clips), "a blended clip exists");
                if (i > 0) {
                    hw::fuzz::Check(state.blend[i - 1].threshold < state.blend[i].threshold,
                                    "blend thresholds increase");
                }
            }
            checkSlots(state.behaviours);
            for (const hw::StateTransition& transition : state.transitions) checkTransition(transition);
        }
    }
    for (int slot : controller.curveParameters()) {
        hw::fuzz::Check(NoneOrInRange(slot, parameters), "a curve writes a parameter");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The fuzzer calls this function many times in one process, and the static initialiser limits
    // the setup to the first call.
    static const bool registered = [] {
        hw::Log::SetStderrEnabled(false);
        hw::RegisterAllTypes();
        return true;
    }();
    (void)registered;
    static const std::string file = hw::fuzz::ScratchDir() + "/animators/fuzz.json";
    static const std::string shown = "animators/fuzz.json";
    hw::fuzz::WriteFile(file, data, size);
    // Taken after the input is written, or that write would itself count as a change. It also
    // holds the input's bytes, so a load that altered its own file would be caught.
    const auto before = hw::fuzz::Snapshot(hw::fuzz::ScratchDir());

    std::string problem;
    const auto controller = hw::AnimatorController::LoadFile(file, shown, problem);
    if (controller) {
        hw::fuzz::Check(problem.empty(), "an accepted controller reports no problem");
        CheckIndices(*controller);
    } else {
        hw::fuzz::CheckOneProblemLine(problem, shown);
    }
    // Runs for accepted and refused inputs alike.
    hw::fuzz::CheckUnchanged(before, hw::fuzz::ScratchDir(), "a controller load writes nothing");
    return 0;
}
