#pragma once
#include <cstdint>
#include <string>

#include "platform/engine/FieldTraits.h"
#include "platform/math/Math.h"

namespace hw {

/// What the autopilot does at one waypoint of a level's route.
enum class RouteAction : std::uint8_t {
    Walk,           // steer to the waypoint; ends there, or where the ground ends ahead
    Jump,           // one jump towards the waypoint; ends on landing
    AirJump,        // a jump and a second press in the air
    Strike,         // swing the staff at the target until it is down (or the time is up)
    Push,           // hold the staff button and lean the target (a crate) towards the waypoint
    Dialogue,       // wait for a conversation to start and end, tapping its Next button
    SkipCutscene,   // wait for a cutscene and tap its skip button
    WatchCutscene,  // wait for a cutscene to start and end
    Wait,           // stand still for `seconds`
    /// Stand still, fighting what comes, until `target` is active (a goal zone that opens when a
    /// boss is beaten); at once when it already is.
    WaitUntilActive,
    /// Stand still, fighting what comes, until the moving platform `target` rests at the step's
    /// point (`to` plus `offset`, or `offset` in the level's space): within `stopDistance`
    /// horizontally and not moving away from it, so one that has started to leave does not count.
    WaitForPlatform,
};

HW_ENUM_NAMES(RouteAction, {"Walk", RouteAction::Walk}, {"Jump", RouteAction::Jump},
              {"AirJump", RouteAction::AirJump}, {"Strike", RouteAction::Strike}, {"Push", RouteAction::Push},
              {"Dialogue", RouteAction::Dialogue}, {"SkipCutscene", RouteAction::SkipCutscene},
              {"WatchCutscene", RouteAction::WatchCutscene}, {"Wait", RouteAction::Wait},
              {"WaitUntilActive", RouteAction::WaitUntilActive},
              {"WaitForPlatform", RouteAction::WaitForPlatform});

/// One waypoint of a route. Where it is: `target` names an object of the level (a name, or a path
/// "Bell_1/Awake", found among the level's objects active or not; alternatives separated by '|', the
/// first found wins) and `offset` is added to its position; without a target, `offset` is a point
/// in the level's own space. A push leans `target` towards `to` (an object of the level) plus
/// `offset`, and a wait for a platform waits for `target` to come to `to` plus `offset`.
struct RouteStep {
    RouteAction action = RouteAction::Walk;
    std::string target;
    Vec3 offset{0.0f};
    std::string to;
    /// The longest the step may take, in seconds of play (time under a dialogue, a cutscene or a
    /// frozen tutorial does not count).
    float seconds = 10.0f;
    /// How near (horizontally) counts as there.
    float stopDistance = 1.0f;
    /// How far the stick is pushed while moving (a slow push stops in time at an edge).
    float stick = 1.0f;
    /// After a respawn the route resumes at the last step passed that has this set (else it starts
    /// the current step again from where the hero stands).
    bool resume = false;
    /// A word for the log ("the first bell").
    std::string note;

    static void Describe(RecordBuilder<RouteStep>& b) {
        b.Field("action", &RouteStep::action)
            .Field("target", &RouteStep::target)
            .Field("offset", &RouteStep::offset)
            .Field("to", &RouteStep::to)
            .Field("seconds", &RouteStep::seconds)
            .Field("stopDistance", &RouteStep::stopDistance)
            .Field("stick", &RouteStep::stick)
            .Field("resume", &RouteStep::resume)
            .Field("note", &RouteStep::note);
    }
};

}  // namespace hw
