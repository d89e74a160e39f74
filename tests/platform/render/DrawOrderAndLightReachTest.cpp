// What the desktop renderer leaves out to spare the software rasteriser must not show in the
// picture: point lights are handed only to the meshes their range reaches (judged by the mesh's
// box, not its centre), a sky dome around the camera is drawn after everything it encloses, and
// the gradient sky is drawn once per frame. Through the real runner on the offscreen driver.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>


#include "app/Picture.h"
#include "app/RunHollowick.h"

namespace hw {
namespace {

using test::Picture;
using test::RunHollowick;
using test::RunResult;

void Write(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

// The camera at (0, 2, -8) looks along +z. A grey plank 12 m long lies across the view at z = 0,
// 1 m up; a warm point light of range 2.5 hangs in front of its left end, 5 m from the plank's
// centre. Around it all, a purple unlit dome (an inside-out sphere of radius 100) stands for a
// level's sky. The sun is switched off, so the light is the only difference between the ends.
const char* const kScene = R"({"format": 1, "name": "LightReach", "objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 2, -8],
   "components": [{"type": "Camera", "fieldOfView": 60, "farClipPlane": 400}]},
  {"name": "Sun", "rotation": [50, 30, 0],
   "components": [{"type": "Light", "lightType": "Directional", "intensity": 0}]},
  {"name": "Lamp", "position": [-5, 1, -1],
   "components": [{"type": "Light", "lightType": "Point", "color": [1, 0.8, 0.5, 1], "intensity": 3,
                   "range": 2.5}]},
  {"name": "Plank", "position": [0, 1, 0], "scale": [12, 0.5, 0.5],
   "components": [{"type": "MeshRenderer", "mesh": "primitive:Box", "materials": ["./grey.json"]}]},
  {"name": "Dome", "scale": [-100, 100, 100],
   "components": [{"type": "MeshRenderer", "mesh": "primitive:Sphere", "materials": ["./dome.json"]}]}
]})";

TEST(DrawOrderAndLightReach, ALightReachingOneEndOfAMeshLightsThatEndAndTheDomeStaysBehind) {
    const std::string dir = test::ScratchDir("light-reach");
    Write(dir + "/scene.json", kScene);
    Write(dir + "/grey.json", R"({"format": 1, "name": "Grey", "color": [0.5, 0.5, 0.5, 1]})");
    Write(dir + "/dome.json", R"({"format": 1, "name": "Dome", "shader": "Unlit", "color": [0.35, 0, 0.75, 1]})");
    const RunResult r = RunHollowick("--headless --frames 3 --stats --size 480x270 --scene-file '" + dir +
                                     "/scene.json' --data-dir '" + dir + "' --screenshot '" + dir + "/shot.png'");
    ASSERT_EQ(r.status, 0) << r.output;
    Picture p;
    ASSERT_TRUE(p.Load(dir + "/shot.png")) << r.output;

    // The plank's front face is 7.75 m from the camera: its ends at x = ∓5 fall 151 pixels either
    // side of the centre, 1 m below the eye is 30 pixels below it.
    const Picture::Pixel lit = p.At(240 - 151, 165), unlit = p.At(240 + 151, 165), middle = p.At(240, 165);
    EXPECT_GT(lit.sum(), unlit.sum() + 90) << "the end the light reaches is lit, though the plank's centre is "
                                              "twice the range away";
    EXPECT_GT(lit.r, lit.b + 30) << "in the light's warm colour";
    EXPECT_NEAR(middle.sum(), unlit.sum(), 6) << "beyond the range the light adds nothing";
    EXPECT_LE(unlit.r, unlit.b) << "no warm light on the far end, only the cool sky ambient";

    // The dome is drawn after the plank it encloses: purple (fogged towards the horizon) above and
    // below, the plank's grey in front of it.
    for (const Picture::Pixel dome : {p.At(240, 10), p.At(20, 260)}) {
        EXPECT_GT(dome.b, dome.g + 20) << "the dome, not the gradient sky";
        EXPECT_GT(dome.r, dome.g) << "the dome, not the gradient sky";
    }

    // Two meshes and one sky: nothing is drawn twice.
    std::smatch counts;
    ASSERT_TRUE(std::regex_search(r.output, counts, std::regex(R"((\d+) meshes drawn, \d+ renderers culled, (\d+) draw calls)")))
        << r.output;
    EXPECT_EQ(counts[1].str(), "2");
    EXPECT_EQ(counts[2].str(), "3");
}

}  // namespace
}  // namespace hw
