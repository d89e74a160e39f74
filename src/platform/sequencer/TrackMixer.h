#pragma once
#include <cstddef>
#include <span>
#include <string>

#include "platform/sequencer/ClipBehaviour.h"

namespace hw {

class Object;
class SequencePlayer;
struct SequenceClip;
struct SequenceTrack;

/// One input of a mixer: a clip of the track, its behaviour copy and this frame's weight.
struct MixerInput {
    const SequenceClip* clip = nullptr;
    ClipBehaviour* behaviour = nullptr;
    /// 0 outside the clip, 1 inside, between where it eases or blends with a neighbour.
    float weight = 0.0f;
    /// Seconds since the clip's start, clamped to the clip (held extrapolation stays at an end).
    double localTime = 0.0;
    /// On a skip: the clip ends inside the span the skip jumped over (it will never be played).
    bool skippedPast = false;
    /// The clip's label in the sequence (the time-machine track writes its own).
    std::string displayName;
};

/// What a mixer sees each frame: the sequence time, the player and its inputs.
struct MixerFrame {
    SequencePlayer& player;
    const SequenceTrack& track;
    std::span<MixerInput> inputs;
    double time = 0.0;
    float deltaTime = 0.0f;
    /// The player is being skipped to its end: tracks give back what the player needs and apply the
    /// end state of what they move, and nothing may hold or loop the sequence any more.
    bool skipping = false;

    std::size_t inputCount() const { return inputs.size(); }
    float weight(std::size_t i) const { return inputs[i].weight; }
    template <class B>
    B& behaviour(std::size_t i) const {
        return static_cast<B&>(*inputs[i].behaviour);
    }
};

/// A track's mixer: one per track per instantiation of the sequence, called every frame while the
/// sequence plays with the track's binding (nullptr when unbound or gone).
class TrackMixer {
public:
    virtual ~TrackMixer() = default;
    /// When the sequence is instantiated (before graph start); the inputs exist, weights are 0.
    virtual void OnCreate(MixerFrame&) {}
    virtual void OnGraphStart(MixerFrame&) {}
    virtual void Process(MixerFrame& frame, Object* binding) = 0;
    /// The player jumped towards its end (`SequencePlayer::Skip`); inputs carry `skippedPast`.
    virtual void OnSkip(MixerFrame&, Object*) {}
    /// The sequence stops (its end, Stop, the player switched off or destroyed).
    virtual void OnGraphStop(MixerFrame&) {}
    /// The graph is torn down, right after graph stop.
    virtual void OnDestroy(MixerFrame&) {}
};

}  // namespace hw
