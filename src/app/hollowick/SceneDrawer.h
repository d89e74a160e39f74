#pragma once
#include <string>
#include <vector>

#include "app/hollowick/GlRenderer.h"

namespace hw {

class Engine;

/// Draws the engine's scene through the renderer: finds the real camera, culls per layer, gathers
/// lights, meshes, lines and effects, then the UI canvases. Keeps its scratch lists between frames
/// so a steady-state frame allocates nothing.
class SceneDrawer {
public:
    explicit SceneDrawer(GlRenderer& renderer) : m_Renderer(renderer) {}

    /// One whole frame at `width` × `height` drawable pixels.
    void Render(Engine& engine, int width, int height);
    /// A caption the runner shows over the game (the demo's current move); "" for none.
    void SetOverlay(std::string text) { m_Overlay = std::move(text); }

    /// Counts of the last frame, for --stats and the tests' sanity.
    int meshesDrawn() const { return m_MeshesDrawn; }
    int meshesCulled() const { return m_MeshesCulled; }

private:
    CameraView DefaultCamera(int width, int height) const;
    void DrawOverlay(int width, int height);

    GlRenderer& m_Renderer;
    std::vector<PointLightData> m_Lights;
    std::string m_Overlay;
    int m_MeshesDrawn = 0;
    int m_MeshesCulled = 0;
};

}  // namespace hw
