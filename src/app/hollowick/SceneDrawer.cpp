#include "app/hollowick/SceneDrawer.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/Layers.h"
#include "platform/kit/FadeOverlay.h"
#include "platform/physics/Physics.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/RimLight.h"

namespace hw {
namespace {

constexpr int kPlayerLayer = 8;
constexpr int kEnemyLayer = 9;

Color Emission(const Material& m) {
    static const int id = Material::PropertyToID("_EmissionColor");
    return m.HasProperty(id) ? m.GetColor(id) : Color::Black();
}

}  // namespace

CameraView SceneDrawer::DefaultCamera(int width, int height) const {
    // No camera in the scene: look at the origin from behind and above, as an editor would.
    CameraView view;
    view.position = Vec3(0, 3, -8);
    const Quat rotation = LookRotation(Normalized(Vec3(0, 0.5f, 0) - view.position), Vec3Up());
    view.view = glm::inverse(glm::translate(Mat4(1.0f), view.position) * glm::mat4_cast(rotation));
    view.projection = glm::perspectiveLH_NO(
        glm::radians(60.0f), static_cast<float>(width) / static_cast<float>(height), 0.3f, 1000.0f);
    view.right = Rotate(rotation, Vec3Right());
    view.up = Rotate(rotation, Vec3Up());
    return view;
}

CameraView SceneDrawer::ViewOf(const Camera& camera) {
    CameraView view;
    view.view = camera.worldToCameraMatrix();
    view.projection = camera.projectionMatrix();
    view.position = camera.transform().position();
    view.right = camera.transform().right();
    view.up = camera.transform().up();
    return view;
}

Camera* SceneDrawer::PickCamera(Engine& engine) const {
    if (Camera* main = Camera::main()) return main;
    RenderWorld* world = engine.FindSystem<RenderWorld>();
    if (!world) return nullptr;
    Camera* best = nullptr;
    for (std::size_t i = 0; i < world->cameras().size(); ++i)
        if (Camera* c = world->cameras().at(i); c && (!best || c->depth > best->depth)) best = c;
    return best;
}

void SceneDrawer::GatherLights(Engine& engine) {
    m_Environment = Environment{};
    m_Lights.clear();
    RenderWorld* world = engine.FindSystem<RenderWorld>();
    if (!world) return;
    bool haveSun = false;
    for (std::size_t i = 0; i < world->lights().size(); ++i) {
        const Light* l = world->lights().at(i);
        if (!l || !l->isActiveAndEnabled()) continue;
        if (l->lightType == LightType::Directional) {
            if (haveSun) continue;
            haveSun = true;
            m_Environment.sunDirection = l->transform().forward();
            m_Environment.sunColor = l->color;
            m_Environment.sunIntensity = l->intensity;
        } else if (m_Lights.size() < GlRenderer::kMaxPointLights) {
            m_Lights.push_back({l->transform().position(), l->color, l->intensity, l->range});
        }
    }
}

void SceneDrawer::NoteCharacterShadow(const Renderer& renderer) {
    // A character that asks for its own shadow gets that one only.
    for (const Transform* t = &renderer.transform(); t; t = t->parent())
        if (t->sceneObject().GetComponent<BlobShadow>()) return;
    // One disc per character: the topmost ancestor on the same layer, sized by its widest renderer
    // (merged after the walk, so the cost stays linear in the renderers).
    const SceneObject& object = renderer.sceneObject();
    const SceneObject* root = &object;
    for (Transform* p = object.transform().parent(); p && p->sceneObject().layer() == object.layer();
         p = p->parent())
        root = &p->sceneObject();
    const Bounds b = renderer.bounds();
    m_CharacterShadows.push_back({root, std::max(b.extents.x, b.extents.z)});
}

void SceneDrawer::DrawShadow(Vec3 origin, const BlobShadow& shadow) {
    // Past the fog a disc is not seen; the distance keeps the rays to what is near the camera.
    constexpr float kShadowDistance = 60.0f;
    if (Distance(origin, m_View.position) > kShadowDistance) return;
    // The ray starts a little above the object's bottom, so a foot sunk into the ground by the physics
    // step still finds that ground; characters and triggers are not ground.
    constexpr float kLift = 0.25f;
    constexpr std::uint32_t kGround = Layers::kDefaultRaycastLayers & ~(1u << kPlayerLayer) & ~(1u << kEnemyLayer);
    const Vec3 start = origin + Vec3(0, kLift - shadow.groundOffset, 0);
    RaycastHit hit;
    if (!Physics::Raycast(start, Vec3(0, -1, 0), hit, kLift + std::max(shadow.fadeHeight, 0.0f), kGround,
                          TriggerInteraction::Ignore))
        return;
    const BlobShadow::Footprint footprint = shadow.FootprintAt(hit.distance - kLift);
    if (footprint.opacity <= 0.01f || footprint.radius <= 0.0f) return;
    m_Renderer.DrawBlobShadow(hit.point, hit.normal, footprint.radius, footprint.opacity);
}

void SceneDrawer::DrawShadows(Engine& engine) {
    RenderWorld* world = engine.FindSystem<RenderWorld>();
    if (!world) return;
    world->blobShadows().Walk([&](BlobShadow& shadow) {
        if (shadow.isActiveAndEnabled()) DrawShadow(shadow.transform().position(), shadow);
    });
    // Discs darken what is under them by multiplying, so the order they are drawn in does not show.
    std::sort(m_CharacterShadows.begin(), m_CharacterShadows.end(),
              [](const CharacterShadow& a, const CharacterShadow& b) { return a.root < b.root; });
    BlobShadow character;
    character.opacity = 0.5f;
    for (std::size_t i = 0; i < m_CharacterShadows.size();) {
        const SceneObject* root = m_CharacterShadows[i].root;
        float radius = 0.0f;
        for (; i < m_CharacterShadows.size() && m_CharacterShadows[i].root == root; ++i)
            radius = std::max(radius, m_CharacterShadows[i].radius);
        character.radius = std::clamp(radius, 0.3f, 1.5f);
        DrawShadow(root->transform().position(), character);
    }
}

void SceneDrawer::SetFrustum(const Mat4& viewProjection) {
    // The clip-space planes -w <= x, y, z <= w as world-space planes (n·p + d >= 0 inside).
    const auto row = [&](int i) {
        return Vec4(viewProjection[0][i], viewProjection[1][i], viewProjection[2][i], viewProjection[3][i]);
    };
    const Vec4 w = row(3);
    for (int i = 0; i < 3; ++i) {
        m_Frustum[static_cast<std::size_t>(2 * i)] = w + row(i);
        m_Frustum[static_cast<std::size_t>(2 * i + 1)] = w - row(i);
    }
}

bool SceneDrawer::InView(const Bounds& bounds) const {
    for (const Vec4& plane : m_Frustum) {
        const Vec3 n(plane);
        // The box corner farthest along the plane's normal: if even it is outside, all of it is.
        const Vec3 far = bounds.center + Vec3(n.x >= 0 ? bounds.extents.x : -bounds.extents.x,
                                              n.y >= 0 ? bounds.extents.y : -bounds.extents.y,
                                              n.z >= 0 ? bounds.extents.z : -bounds.extents.z);
        if (Dot(n, far) + plane.w < 0.0f) return false;
    }
    return true;
}

void SceneDrawer::DrawRenderers(Engine& engine, const Camera* camera) {
    RenderWorld* world = engine.FindSystem<RenderWorld>();
    if (!world) return;
    SetFrustum(m_View.projection * m_View.view);
    m_CharacterShadows.clear();
    // The game also publishes its cull distances to the shaders, as fractions of the camera's depth
    // range (far − near); they cull like the camera's own distances (0 or a missing entry: no limit).
    static const int cullId = Material::PropertyToID("_LayerCullDistances");
    const std::span<const float> globalCull = world->GetGlobalFloatArray(cullId);
    world->renderers().Walk([&](Renderer& r) {
        if (!r.isActiveAndEnabled()) return;
        if (camera && !camera->Draws(r)) {
            ++m_Culled;
            return;
        }
        if (camera && !camera->WithinPublishedCullDistance(r, globalCull)) {
            ++m_Culled;
            return;
        }
        const Material* material = r.materials.empty() ? nullptr : r.materials.front().get();
        if (auto* mr = dynamic_cast<MeshRenderer*>(&r)) {
            const Mesh* mesh = mr->mesh.get();
            if (!mesh) return;
            // A character whose body is just off the picture may still have its shadow in it.
            const int layer = r.sceneObject().layer();
            if (layer == kPlayerLayer || layer == kEnemyLayer) NoteCharacterShadow(r);
            // The software rasteriser transforms and clips every vertex it is given, so what lies
            // wholly outside the view is never handed over.
            const Bounds bounds = r.bounds();
            if (!InView(bounds)) {
                ++m_Culled;
                return;
            }
            MeshArrays arrays{mesh->positions, mesh->normals, mesh->colors, mesh->uvs, mesh->triangles};
            const std::uint32_t id =
                m_Renderer.UploadMesh(mesh, mesh->changeCount(), arrays);
            Surface surface;
            if (material) {
                surface.color = material->color();
                surface.emission = Emission(*material);
                surface.unlit = material->shader == "Unlit";
            }
            if (const RimLight* rim = RimLight::For(r); rim && !surface.unlit) {
                surface.rim = rim->color * std::max(rim->strength, 0.0f);
                surface.rimPower = std::max(rim->power, 0.1f);
            }
            if (material) {
                if (const auto texture = material->mainTexture()) {
                    surface.texture = m_Renderer.UploadTexture(
                        texture.get(), texture->changeCount(), texture->width(),
                        texture->height(), texture->pixels());
                }
            }
            m_Renderer.DrawMesh(id, r.transform().localToWorldMatrix(), surface, bounds);
            ++m_MeshesDrawn;
        } else if (auto* line = dynamic_cast<LineRenderer*>(&r)) {
            m_LinePoints.clear();
            for (const Vec3& p : line->points)
                m_LinePoints.push_back(line->useWorldSpace ? p : line->transform().TransformPoint(p));
            if (line->loop && m_LinePoints.size() > 2) m_LinePoints.push_back(m_LinePoints.front());
            const Color color = material ? material->color() : Color::White();
            m_Renderer.DrawLine(m_LinePoints, 0.5f * (line->startWidth + line->endWidth), color);
        }
    });
}

void SceneDrawer::DrawParticles(Engine& engine) {
    m_Effects.clear();
    engine.FindObjectsOfType<ParticleEffect>(m_Effects);
    m_Billboards.clear();
    for (ParticleEffect* effect : m_Effects) {
        const bool local = effect->simulationSpace == ParticleSpace::Local;
        for (const ParticleEffect::Particle& p : effect->particles())
            m_Billboards.push_back(
                {local ? effect->transform().TransformPoint(p.position) : p.position, p.size, p.color});
    }
    m_Renderer.DrawBillboards(m_Billboards);
}

void SceneDrawer::DrawOverlay(int width, int height) {
    (void)height;
    if (m_Overlay.empty()) return;
    const float size = 22.0f;
    const float textWidth = m_Renderer.font(false).MeasureLine(m_Overlay, size);
    const Rect box{(static_cast<float>(width) - textWidth) * 0.5f - 12.0f, 14.0f, textWidth + 24.0f,
                   size + 14.0f};
    m_Renderer.DrawRect(box, Color{0.0f, 0.0f, 0.0f, 0.45f});
    m_Renderer.DrawText(m_Overlay, box, size, Color::White(), false, TextAlign::Center, TextVAlign::Middle,
                        false);
}

void SceneDrawer::DrawFade(int width, int height) {
    // The scene's fader covers the whole picture, the HUD and the caption included; the pointer is
    // the system's and stays visible.
    const Ref<FadeOverlay> fader = FadeOverlay::Instance();
    const FadeOverlay* overlay = fader.get();
    if (!overlay || !overlay->isActiveAndEnabled()) return;
    Color color = overlay->color;
    color.a *= Clamp01(overlay->alpha);
    m_Renderer.DrawRect(Rect{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)}, color);
}

void SceneDrawer::Render(Engine& engine, int width, int height) {
    m_MeshesDrawn = m_Culled = 0;
    m_Renderer.BeginFrame(width, height);
    Camera* camera = PickCamera(engine);
    m_View = camera ? ViewOf(*camera) : DefaultCamera(width, height);
    m_Renderer.SetCamera(m_View);
    GatherLights(engine);
    m_Renderer.SetEnvironment(m_Environment);
    m_Renderer.SetPointLights(m_Lights);
    m_Renderer.BeginWorld();
    DrawRenderers(engine, camera);
    DrawShadows(engine);
    DrawParticles(engine);
    m_Ui.DrawWorldCanvases(engine);
    m_Renderer.FlushWorld();
    m_Renderer.BeginScreen();
    m_Ui.DrawScreen(engine);
    DrawOverlay(width, height);
    DrawFade(width, height);
    m_Renderer.FlushScreen();
    // GPU copies of assets not drawn for a while go; not every frame, so a briefly culled mesh stays.
    if (++m_FramesSinceCollect >= kCollectEveryFrames) {
        m_Renderer.CollectUnused();
        m_FramesSinceCollect = 0;
    }
}

}  // namespace hw
