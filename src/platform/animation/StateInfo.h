#pragma once
#include <string_view>

#include "platform/animation/AnimationHash.h"

namespace hw {

/// A snapshot of one playing state of a layer. An empty info (no state: the next state outside a
/// transition) has every id 0.
struct StateInfo {
    int shortNameHash = 0;  // the state's name
    int fullPathHash = 0;   // "Layer.State", or "Layer.Group.State" inside a state group
    int tagHash = 0;        // 0 for an untagged state
    /// Grows past 1 in looping states (the integer part counts the passes); non-looping states keep
    /// counting too while they hold their last pose.
    float normalizedTime = 0;
    float length = 0;  // seconds of one pass at speed 1 (a blend's weighted length)
    float speed = 0;   // the state's speed times its speed parameter
    bool loop = false;

    bool valid() const { return shortNameHash != 0; }
    /// True for the short name or the full path.
    bool IsName(std::string_view name) const {
        const int id = AnimationHash(name);
        return id != 0 && (id == shortNameHash || id == fullPathHash);
    }
    bool IsTag(std::string_view tag) const {
        const int id = AnimationHash(tag);
        return id != 0 && id == tagHash;
    }
};

}  // namespace hw
