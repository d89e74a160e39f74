#pragma once
#include <string>
#include <vector>

#include "platform/engine/LoadContext.h"
#include "platform/math/Curve.h"
#include "platform/math/Math.h"

namespace hw {

/// A call made when playback passes `time` (normalised, 0..1) of its clip: the operation of that
/// name on every component of the state machine's object that has it.
struct ClipEvent {
    float time = 0;
    std::string operation;
    Json args;             // as authored; bound per state machine against its object's components
    bool hasArgs = false;  // without arguments the operation must be parameterless
    int index = 0;         // the event's number in its controller (all clips), for the bindings
};

/// A float curve over the clip's normalised time that writes the parameter it is named after.
struct ClipCurve {
    int parameter = -1;  // index in the controller's parameters
    Curve curve;
};

/// The clip's root motion: a velocity in the object's local frame (units per second of clip time)
/// and a turn about the object's up axis (degrees per second), each optionally multiplied by a
/// float parameter, so one "Run" clip scaled by "ForwardSpeed" moves at exactly that speed.
struct ClipRootMotion {
    Vec3 velocity{0.0f};
    int velocityParameter = -1;
    float turnRate = 0;
    int turnRateParameter = -1;
};

/// One animation clip of a controller. Clips carry no pose: what the game sees of them is their
/// timing, root motion, curves and events.
struct AnimationClip {
    std::string name;
    float length = 1;  // seconds at speed 1
    bool loop = false;
    ClipRootMotion rootMotion;
    std::vector<ClipCurve> curves;
    std::vector<ClipEvent> events;  // sorted by time
    /// For each curve-driven parameter of the controller (by its curve slot), the index in
    /// `curves`, or -1 when this clip has no curve for it.
    std::vector<int> curveOfSlot;
};

}  // namespace hw
