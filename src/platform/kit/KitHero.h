#pragma once
#include "platform/kit/DamageMessage.h"

namespace hw {

class Checkpoint;

/// What the kit's checkpoint and death volumes and the hero's death-state behaviour need from the
/// hero's controller, which implements it on the hero's object (the object whose collider enters
/// the volumes and which carries the state machine).
class KitHero {
public:
    /// Remembers where to respawn; none keeps the current checkpoint.
    virtual void SetCheckpoint(Checkpoint* checkpoint) = 0;
    virtual void Die(DamageMessage message) = 0;
    /// Starts the respawn routine, which waits for the death state to be left.
    virtual void Respawn() = 0;

protected:
    ~KitHero() = default;
};

}  // namespace hw
