#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/hollowick/GlRenderer.h"
#include "app/hollowick/UiDrawer.h"
#include "platform/math/Bounds.h"

namespace hw {

class BlobShadow;
class Camera;
class Engine;
class ParticleEffect;
class Renderer;
class SceneObject;

/// Draws the engine's scene through the GL renderer. The picture comes from the main camera (placed
/// by the camera brain), or the deepest active camera; the sun is the first directional light and up
/// to eight point and spot lights shine too. Renderers are taken from the render world's active list
/// and culled by the camera (its mask and per-layer distances); a rim light on an object or an
/// ancestor edges its surfaces. Every blob shadow component, and every character (object on the
/// Player and Enemy layers) without one, gets a soft disc on the ground found by a downward ray.
/// Particle effects are billboards. Then the
/// UI canvases, the immediate-mode GUI, the runner's caption and, over all of them, the scene's
/// screen fader at its opacity. Scratch lists keep their capacity,
/// so a steady-state frame allocates nothing.
class SceneDrawer {
public:
    explicit SceneDrawer(GlRenderer& renderer) : m_Renderer(renderer), m_Ui(renderer) {}

    /// One whole frame at `width` × `height` drawable pixels.
    void Render(Engine& engine, int width, int height);
    /// A caption the runner shows over the game (the demo's current move); "" for none.
    void SetOverlay(std::string_view text) { m_Overlay.assign(text); }  // reuses the buffer

    /// Counts of the last frame, for --stats.
    int meshesDrawn() const { return m_MeshesDrawn; }
    int renderersCulled() const { return m_Culled; }

private:
    CameraView DefaultCamera(int width, int height) const;
    static CameraView ViewOf(const Camera& camera);
    Camera* PickCamera(Engine& engine) const;
    void GatherLights(Engine& engine);
    void DrawRenderers(Engine& engine, const Camera* camera);
    void SetFrustum(const Mat4& viewProjection);
    bool InView(const Bounds& bounds) const;
    void NoteCharacterShadow(const Renderer& renderer);
    void DrawShadows(Engine& engine);
    void DrawShadow(Vec3 origin, const BlobShadow& shadow);
    void DrawParticles(Engine& engine);
    void DrawOverlay(int width, int height);
    void DrawFade(int width, int height);

    GlRenderer& m_Renderer;
    UiDrawer m_Ui;
    CameraView m_View;
    std::array<Vec4, 6> m_Frustum{};
    Environment m_Environment;
    std::vector<PointLightData> m_Lights;
    struct CharacterShadow {
        const SceneObject* root;
        float radius;
    };
    std::vector<CharacterShadow> m_CharacterShadows;
    std::vector<Vec3> m_LinePoints;
    std::vector<Billboard> m_Billboards;
    std::vector<ParticleEffect*> m_Effects;
    std::string m_Overlay;
    static constexpr int kCollectEveryFrames = 600;
    int m_FramesSinceCollect = 0;
    int m_MeshesDrawn = 0;
    int m_Culled = 0;
};

}  // namespace hw
