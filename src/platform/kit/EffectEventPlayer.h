#pragma once
#include <string>

namespace hw {

/// What the effect state behaviour needs from the effect table it is linked to (a character's
/// EffectEvents, which links the behaviours of its state machine to itself).
class EffectEventPlayer {
public:
    virtual void PlayEvent(const std::string& eventName, bool inverted) = 0;

protected:
    ~EffectEventPlayer() = default;
};

}  // namespace hw
