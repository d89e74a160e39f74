#include "app/hollowick/SceneDrawer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/Engine.h"

namespace hw {

CameraView SceneDrawer::DefaultCamera(int width, int height) const {
    // No camera in the scene: look at the origin from behind and above, as an editor would.
    CameraView view;
    view.position = Vec3(0, 3, -8);
    const Quat rotation = LookRotation(Normalized(Vec3(0, 0.5f, 0) - view.position), Vec3Up());
    Mat4 model = glm::translate(Mat4(1.0f), view.position) * glm::mat4_cast(rotation);
    view.view = glm::inverse(model);
    view.projection = glm::perspectiveLH_NO(glm::radians(60.0f), static_cast<float>(width) / static_cast<float>(height),
                                            0.3f, 1000.0f);
    view.right = Rotate(rotation, Vec3Right());
    view.up = Rotate(rotation, Vec3Up());
    return view;
}

void SceneDrawer::DrawOverlay(int width, int height) {
    (void)height;
    if (m_Overlay.empty()) return;
    const float size = 22.0f;
    const float textWidth = m_Renderer.font(false).MeasureLine(m_Overlay, size);
    const Rect box{(static_cast<float>(width) - textWidth) * 0.5f - 12.0f, 14.0f, textWidth + 24.0f, size + 14.0f};
    m_Renderer.DrawRect(box, Color{0.0f, 0.0f, 0.0f, 0.45f});
    m_Renderer.DrawText(m_Overlay, box, size, Color::White(), false, TextAlign::Center, TextVAlign::Middle, false);
}

void SceneDrawer::Render(Engine& engine, int width, int height) {
    (void)engine;
    m_MeshesDrawn = m_MeshesCulled = 0;
    m_Renderer.BeginFrame(width, height);
    m_Renderer.SetCamera(DefaultCamera(width, height));
    m_Renderer.SetPointLights({});
    m_Renderer.DrawSky();
    m_Renderer.FlushWorld();
    m_Renderer.BeginScreen();
    DrawOverlay(width, height);
    m_Renderer.FlushScreen();
    m_Renderer.CollectUnused();
}

}  // namespace hw
