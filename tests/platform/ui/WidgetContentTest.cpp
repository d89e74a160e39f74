/*
 * Loads a scene with a broad mix of render, UI and tween components, clones it, and checks that
 * the clone dumps the same fields as the original. The world runs two frames first, so the
 * components have been live before they are copied. References and run-time state are left out of
 * the comparison, and a few of the omitted or nested values are checked separately at the end. A
 * log entry of whatever kind also fails the test.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/StateDump.h"
#include "platform/tween/TweenPlayer.h"
#include "platform/ui/Slider.h"

namespace hw {
namespace {

// One of every render, UI and tween component with fields set away from their defaults.
const char* const kEverything = R"({"format": 1, "objects": [
    { "name": "Events", "components": [{ "type": "InputDispatcher" }] },
    { "id": "root", "name": "Root", "components": [
        { "type": "Camera", "fieldOfView": 40, "layerCullDistances": { "Detail": 35 }, "layerCullSpherical": true, "isMain": true },
        { "type": "MeshRenderer", "mesh": "primitive:Capsule", "materials": ["materials/Default.json"] },
        { "type": "LineRenderer", "points": [[0, 0, 0], [1, 1, 1]], "useWorldSpace": false },
        { "type": "Light", "lightType": "Spot", "range": 4 },
        { "type": "ParticleEffect", "looping": false, "bursts": [{ "time": 0.1, "count": 3 }], "shape": "Sphere" },
        { "type": "TweenPlayer", "tweens": [{ "id": "Pulse", "property": "Scale", "to": 2, "loops": -1, "loopMode": "Yoyo",
            "onComplete": [{ "target": { "object": "root" }, "operation": "SetActive", "args": [true] }] }] }],
      "children": [{ "name": "Canvas", "components": [{ "type": "Canvas", "scaleMode": "ScaleWithScreenSize", "sortingOrder": 3 }],
        "children": [
          { "id": "bar", "name": "Bar", "components": [{ "type": "RectTransform", "anchorMin": [0, 1], "sizeDelta": [200, 10] },
              { "type": "Slider", "maxValue": 5, "value": 2, "wholeNumbers": true, "fillRect": { "object": "bar" } },
              { "type": "PanelGroup", "alpha": 0.5, "blocksInput": false }] },
          { "name": "Ok", "components": [{ "type": "RectTransform" }, { "type": "Image", "sprite": "sprites/Star.json", "color": [1, 0, 0] },
              { "type": "Button", "onClick": [{ "target": { "object": "bar" }, "operation": "SetActive", "args": [false] }] }] },
          { "name": "Label", "components": [{ "type": "TextLabel", "text": "Hi", "fontStyle": "Bold", "fontSize": 30 }] },
          { "name": "Stick", "components": [{ "type": "Joystick", "movementRange": 50, "handle": { "object": "bar" } },
              { "type": "VirtualButton", "buttonName": "Fire1" }] }] }] }]})";

// Finds an object by its full path and returns a copy of its component list. An unknown path
// yields JSON null, which the caller's is_array check turns into a failure that names the path.
Json ComponentsOf(const Json& dump, const std::string& path) {
    for (const Json& o : dump["objects"])
        if (o["path"] == path) return o["components"];
    return nullptr;
}

TEST(WidgetContent, EveryComponentLoadsDumpsAndClonesWithItsFields) {
    TestWorld world(kEverything);
    ASSERT_TRUE(world.loaded());
    world.Step(2);
    SceneObject* copy = Instantiate(world.Object("Root"));
    // Reported before the null check, so that whatever was logged while loading or cloning is
    // shown even when there is no copy.
    for (const LogEntry& e : world.log().entries()) ADD_FAILURE() << e.text;
    ASSERT_NE(copy, nullptr);
    // Renamed so that the copy's paths differ from the original's in the dump.
    copy->SetName("Copy");

    const Json dump = DumpState(world.engine());
    for (const char* path : {"Root", "Root/Canvas", "Root/Canvas/Bar", "Root/Canvas/Ok", "Root/Canvas/Label",
                             "Root/Canvas/Stick"}) {
        const Json original = ComponentsOf(dump, path);
        // Dropping the four letters of "Root" turns "Root/Canvas/Bar" into "Copy/Canvas/Bar".
        const Json cloned = ComponentsOf(dump, "Copy" + std::string(path).substr(4));
        ASSERT_TRUE(original.is_array()) << path;
        // The loop below indexes both lists with one counter, so their sizes have to agree first.
        ASSERT_EQ(original.size(), cloned.size()) << path;
        for (std::size_t i = 0; i < original.size(); ++i) {
            Json a = original[i]["fields"], b = cloned[i]["fields"];
            // References inside the copy point into the copy; run-time state may differ.
            for (const char* key : {"fillRect", "handle", "onClick", "tweens", "playing", "particleCount",
                                    "time", "isPlaying", "isEmitting", "bounds"}) {
                a.erase(key);
                b.erase(key);
            }
            EXPECT_EQ(a, b) << path << " " << original[i]["type"];
        }
    }
    // Bar's fillRect names Bar itself. The clone's reference has to lead to the clone's own
    // RectTransform; one copied unchanged would still point at the original.
    EXPECT_EQ(copy->transform().Find("Canvas/Bar")->sceneObject().GetComponent<Slider>()->fillRect.get(),
              copy->transform().Find("Canvas/Bar")->sceneObject().GetComponent<RectTransform>());
    // The scene gives the tween a "to" but no "from", and a count of 0 marks that. The comparison
    // above skips the tweens, so this is checked on its own.
    EXPECT_EQ(copy->GetComponent<TweenPlayer>()->tweens.at(0).from.count, 0)
        << "an unauthored start stays unauthored";
    EXPECT_EQ(copy->GetComponent<ParticleEffect>()->bursts.at(0).count, 3);
}

}  // namespace
}  // namespace hw
