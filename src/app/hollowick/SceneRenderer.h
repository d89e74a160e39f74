#pragma once
#include <vector>

#include "app/hollowick/Renderer.h"

namespace hw {

class Engine;

/// Draws the engine's scene through the renderer: finds the real camera, culls per layer, gathers
/// lights, meshes, lines and effects, then the UI canvases. Keeps its scratch lists between frames
/// so a steady-state frame allocates nothing.
class SceneRenderer {
public:
    explicit SceneRenderer(Renderer& renderer) : m_Renderer(renderer) {}

    /// One whole frame at `width` × `height` drawable pixels.
    void Render(Engine& engine, int width, int height);

    /// Counts of the last frame, for --stats and the tests' sanity.
    int meshesDrawn() const { return m_MeshesDrawn; }
    int meshesCulled() const { return m_MeshesCulled; }

private:
    CameraView DefaultCamera(int width, int height) const;

    Renderer& m_Renderer;
    std::vector<PointLightData> m_Lights;
    int m_MeshesDrawn = 0;
    int m_MeshesCulled = 0;
};

}  // namespace hw
