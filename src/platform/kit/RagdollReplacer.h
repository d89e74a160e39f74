#pragma once

namespace hw {

/// Implemented by a creature's ragdoll swap: the ragdoll state behaviour calls it when the death
/// state (or the state machine) is left.
class RagdollReplacer {
public:
    virtual void Replace() = 0;

protected:
    ~RagdollReplacer() = default;
};

}  // namespace hw
