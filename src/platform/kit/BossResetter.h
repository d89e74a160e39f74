#pragma once

namespace hw {

/// Implemented by the chomper's brain: the effect state behaviour's custom exit calls it on the
/// brain of the state machine's object.
class BossResetter {
public:
    virtual void ResetBoss() = 0;

protected:
    ~BossResetter() = default;
};

}  // namespace hw
