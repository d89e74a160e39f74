#pragma once
#include <string>

namespace hw::test {

/// A gameplay camera rig: the hub with the hero, the real camera with its brain, the main free-look
/// camera (with the "HitCamera" animator, a shaker and noise on its top and bottom rigs only), an
/// inactive fixed free-look camera, the camera manager and a noise shaker, and a 200-pixel UI button
/// in the bottom-right corner of the 1280 × 720 screen, inside the swipe zone. `managerFields` and
/// `hubHook` are spliced into the manager's component and the hub's Starting_Event.
inline std::string CameraRigScene(const std::string& managerFields = "", const std::string& hubHook = "[]") {
    return R"({"format": 1, "objects": [
    { "id": "hub", "name": "GameManager", "components": [
        { "type": "GameManager", "Player": { "object": "hero" }, "Starting_Event": )" +
           hubHook + R"( } ] },
    { "id": "hero", "name": "Main_Player", "tag": "Player", "layer": "Player", "position": [0, 0, 0],
      "components": [ { "type": "PlayerInput" } ],
      "children": [ { "id": "target", "name": "CameraTarget", "position": [0, 1.2, 0] } ] },
    { "id": "brain", "name": "Main Camera", "tag": "MainCamera", "components": [
        { "type": "Camera", "farClipPlane": 500 }, { "type": "CameraBrain" } ] },
    { "id": "freeLook", "name": "FreeLook", "components": [
        { "type": "FreeLookCamera", "priority": 11, "follow": { "object": "hero" },
          "lookAt": { "object": "target" },
          "xAxis": { "maxSpeed": 300, "inputAxisName": "Mouse X" },
          "yAxis": { "value": 0.5, "maxSpeed": 2, "inputAxisName": "" },
          "topRig": { "height": 4.5, "radius": 1.75, "noise": { "amplitudeGain": 1, "frequencyGain": 1 } },
          "middleRig": { "height": 2.5, "radius": 3 },
          "bottomRig": { "height": 0.4, "radius": 1.3, "noise": { "amplitudeGain": 1, "frequencyGain": 1 } } },
        { "type": "StateMachine", "controller": "animators/camera.json" },
        { "type": "CameraShake", "Shake_Time": 1, "Shake_Amount": 0.2 } ] },
    { "id": "fixed", "name": "FixedCam", "active": false, "components": [
        { "type": "FreeLookCamera", "priority": 12,
          "topRig": { "noise": {} }, "middleRig": { "noise": {} }, "bottomRig": { "noise": {} } } ] },
    { "id": "manager", "name": "CameraManager", "components": [
        { "type": "CameraManager", "CameraBrain": { "object": "brain" }, "MainCamera": { "object": "freeLook" },
          "Fixed_cam": { "object": "fixed" } )" +
           managerFields + R"( },
        { "type": "CameraNoiseShake", "_virtualCamera": [ { "object": "freeLook" }, { "object": "fixed" } ] } ] },
    { "name": "Events", "components": [ { "type": "InputDispatcher" } ] },
    { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
      { "name": "Jump", "components": [
          { "type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
            "sizeDelta": [200, 200] },
          { "type": "Image" }, { "type": "VirtualButton", "buttonName": "Jump" } ] } ] }
  ]})";
}

}  // namespace hw::test
