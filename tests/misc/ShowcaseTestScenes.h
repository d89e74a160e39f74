#pragma once
#include <string>

#include "TestWorld.h"
#include "platform/input/InputSystem.h"

namespace hw::test {

/// A screen-space canvas with a 200 × 200 button in the middle of the 1280 × 720 screen carrying
/// `components` (JSON, after an Image), a caption label "Label", the showcase character's state
/// machine, a main camera, and `objects` (JSON) beside them.
inline std::string ShowcaseButton(const std::string& components, const std::string& objects = "") {
    return R"({"format": 1, "objects": [
    { "name": "Events", "components": [ { "type": "InputDispatcher" } ] },
    { "name": "View", "position": [0, 1, -5], "components": [ { "type": "Camera", "isMain": true } ] },
    { "id": "character", "name": "Character", "components": [
        { "type": "StateMachine", "controller": "animators/showcase.json" } ] },
    { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
      { "id": "label", "name": "Label", "components": [
          { "type": "RectTransform", "anchoredPosition": [0, 300], "sizeDelta": [400, 40] },
          { "type": "TextLabel", "text": "Stand Idle" } ] },
      { "id": "button", "name": "Button", "components": [
          { "type": "RectTransform", "sizeDelta": [200, 200] }, { "type": "Image" } )" +
           (components.empty() ? "" : ", " + components) + R"( ] } ] } )" +
           (objects.empty() ? "" : ", " + objects) + "]}";
}

/// A press and release of the left mouse button at `at`, one frame each.
inline void Click(TestWorld& world, glm::vec2 at = {640, 360}) {
    world.input().MouseMove(at);
    world.input().MouseButton(0, true);
    world.Step(1);
    world.input().MouseButton(0, false);
    world.Step(1);
}

}  // namespace hw::test
