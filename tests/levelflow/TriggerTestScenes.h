#pragma once
#include <string>
#include <vector>

#include "TestWorld.h"
#include "platform/engine/Log.h"

namespace hw::test {

/// An authored call that writes `line` to the log through the hub (GameManager.GoogleAnalytic), so a
/// test reads from the log which hooks ran and in which order.
inline std::string Say(const std::string& line) {
    return R"({"target": {"object": "hub", "component": "GameManager"}, "operation": "GoogleAnalytic", "args": [")" +
           line + R"("]})";
}
inline std::string Hook(const std::string& calls) { return "[" + calls + "]"; }

/// The log lines (info level and above) of `world` that match one of `lines`, in the order written.
inline std::vector<std::string> Said(TestWorld& world, const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const LogEntry& e : world.log().entries())
        for (const std::string& l : lines)
            if (e.text == l) out.push_back(l);
    return out;
}

/// A small level: the hub with the hero (tag "Player", a character capsule) at the origin, the real
/// camera with its brain, the gameplay free-look camera (priority 11) under the camera manager, the
/// dialogue box template, an input dispatcher, and a talking character ("Pip", template instance id
/// "pip") standing at (0, 0, 6). `objects` is spliced into the object list (start it with a comma).
inline std::string LevelScene(const std::string& objects = "", const std::string& hubHook = "[]") {
    return R"({"format": 1, "objects": [
    { "id": "hub", "name": "GameManager", "components": [
        { "type": "GameManager", "Player": { "object": "hero" }, "Starting_Event": )" +
           hubHook + R"( } ] },
    { "id": "hero", "name": "Main_Player", "tag": "Player", "layer": "Player",
      "components": [ { "type": "PlayerInput" },
                      { "type": "CharacterCapsule", "radius": 0.3, "height": 1.6, "center": [0, 0.8, 0] } ] },
    { "id": "brain", "name": "Main Camera", "tag": "MainCamera", "position": [0, 3, -5], "components": [
        { "type": "Camera", "isMain": true }, { "type": "CameraBrain" } ] },
    { "id": "freeLook", "name": "FreeLook", "components": [
        { "type": "FreeLookCamera", "priority": 11, "follow": { "object": "hero" } },
        { "type": "StateMachine", "controller": "animators/camera.json" } ] },
    { "id": "cameraManager", "name": "CameraManager", "components": [
        { "type": "CameraManager", "CameraBrain": { "object": "brain" }, "MainCamera": { "object": "freeLook" } } ] },
    { "name": "EventSystem", "components": [ { "type": "InputDispatcher" } ] },
    { "template": "templates/DialogueBox.json", "id": "box" },
    { "template": "templates/Character.json", "id": "pip", "position": [0, 0, 6], "rotation": [0, 180, 0] })" +
           objects + R"(
  ]})";
}

}  // namespace hw::test
