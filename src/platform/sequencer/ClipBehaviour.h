#pragma once
#include <memory>

namespace hw {

class ExposedResolver;
struct SequenceClip;

/// What a clip behaviour knows of its clip when the graph starts.
struct ClipStart {
    const SequenceClip& clip;
    double duration;
};

/// The per-clip data and hooks of a track kind: one copy of the clip's template per instantiation
/// of the sequence, so per-clip flags start fresh each time a sequence is played.
class ClipBehaviour {
public:
    virtual ~ClipBehaviour() = default;
    virtual std::unique_ptr<ClipBehaviour> Clone() const = 0;
    /// Fills the copy's exposed references from the playing player's bindings.
    virtual void ResolveReferences(const ExposedResolver&) {}
    virtual void OnGraphStart(const ClipStart&) {}
    virtual void OnGraphStop() {}
};

/// Gives a behaviour its copy operation: `class FooBehaviour : public ClipBehaviourOf<FooBehaviour>`.
template <class B>
class ClipBehaviourOf : public ClipBehaviour {
public:
    std::unique_ptr<ClipBehaviour> Clone() const override {
        return std::make_unique<B>(static_cast<const B&>(*this));
    }
};

}  // namespace hw
