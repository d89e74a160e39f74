/*
 * Draws a frame as a fixed sequence of renderer calls, seen from a camera that depends only on the
 * drawable size. The sky is flushed with the world before BeginScreen starts the screen pass, and
 * CollectUnused runs once both passes have been flushed.
 */
#include "app/hollowick/SceneRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/Engine.h"

namespace hw {

CameraView SceneRenderer::DefaultCamera(int width, int height) const {
    // No camera in the scene: look at the origin from behind and above, as an editor would.
    CameraView view;
    view.position = Vec3(0, 3, -8);
    const Quat rotation = LookRotation(Normalized(Vec3(0, 0.5f, 0) - view.position), Vec3Up());
    Mat4 model = glm::translate(Mat4(1.0f), view.position) * glm::mat4_cast(rotation);
    view.view = glm::inverse(model);
    // The height must not be zero, since it divides the width; 1280 by 720 gives an aspect of
    // about 1.78.
    view.projection = glm::perspectiveLH_NO(glm::radians(60.0f), static_cast<float>(width) / static_cast<float>(height),
                                            0.3f, 1000.0f);
    view.right = Rotate(rotation, Vec3Right());
    view.up = Rotate(rotation, Vec3Up());
    return view;
}

void SceneRenderer::Render(Engine& engine, int width, int height) {
    (void)engine;
    m_MeshesDrawn = m_MeshesCulled = 0;
    m_Renderer.BeginFrame(width, height);
    m_Renderer.SetCamera(DefaultCamera(width, height));
    m_Renderer.SetPointLights({});
    m_Renderer.DrawSky();
    m_Renderer.FlushWorld();
    m_Renderer.BeginScreen();
    m_Renderer.FlushScreen();
    m_Renderer.CollectUnused();
}

}  // namespace hw
