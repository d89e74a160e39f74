/*
 * Perspective camera that picks the main camera, decides which renderers are near enough to draw,
 * and converts between screen pixels and world space. The conversions cache nothing: they read the
 * transform, the lens fields and the screen size on each call. ScreenPointToRay and
 * ScreenToWorldPoint share ViewDirection, while WorldToScreenPoint does the same arithmetic
 * backwards, so a change to the pixel or lens conventions has to be made in both places.
 * Activation adds the camera to the RenderWorld list that main() searches, and deactivation takes
 * it out.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Renderer.h"

namespace hw {

bool FieldTraits<LayerDistances>::Read(const Json& j, LayerDistances& out, LoadContext& ctx,
                                       const std::string& path) {
    // Values go into a local first, so a failure at any entry leaves the caller's distances
    // untouched. Layers the content doesn't mention keep the initial 0.
    LayerDistances read;
    if (j.is_array()) {
        if (j.size() > static_cast<std::size_t>(Layers::kCount)) {
            ctx.Error(path, "expected at most 32 distances, found " + std::to_string(j.size()));
            return false;
        }
        for (std::size_t i = 0; i < j.size(); ++i)
            if (!FieldTraits<float>::Read(j[i], read.values[i], ctx, path + "[" + std::to_string(i) + "]"))
                return false;
    } else if (j.is_object()) {
        for (const auto& [layerName, value] : j.items()) {
            const int layer = Layers::NameToLayer(layerName);
            if (layer < 0) {
                ctx.Error(path + "." + layerName, "unknown layer");
                return false;
            }
            if (!FieldTraits<float>::Read(value, read[layer], ctx, path + "." + layerName)) return false;
        }
    } else {
        ctx.Error(path,
                  "expected an array of distances or an object of layer names, found " + detail::Describe(j));
        return false;
    }
    for (int i = 0; i < Layers::kCount; ++i)
        if (read[i] < 0) {
            ctx.Error(path, "the distance for layer " + std::to_string(i) + " is negative");
            return false;
        }
    out = read;
    return true;
}

Json FieldTraits<LayerDistances>::Write(const LayerDistances& v, const WriteContext&) {
    Json a = Json::array();
    for (float d : v.values) a.push_back(detail::WriteFloat(d));
    return a;
}

Camera* Camera::main() {
    if (!Engine::HasCurrent()) return nullptr;
    auto* world = Engine::Current().FindSystem<RenderWorld>();
    if (!world) return nullptr;
    ActiveList<Camera>& cameras = world->cameras();
    // Two separate passes let a camera marked isMain win over a tagged one that comes earlier in
    // the list.
    for (std::size_t i = 0; i < cameras.size(); ++i)
        if (Camera* c = cameras.at(i); c && c->isMain) return c;
    for (std::size_t i = 0; i < cameras.size(); ++i)
        if (Camera* c = cameras.at(i); c && c->CompareTag("MainCamera")) return c;
    return nullptr;
}

int Camera::pixelWidth() const {
    return InputSystem::Current().screenWidth();
}
int Camera::pixelHeight() const {
    return InputSystem::Current().screenHeight();
}

float Camera::aspect() const {
    const int h = pixelHeight();
    return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

float Camera::CullDistance(int layer) const {
    if (layer < 0 || layer >= Layers::kCount) return farClipPlane;
    const float d = layerCullDistances[layer];
    return d > 0 ? d : farClipPlane;
}

void Camera::SetLayerCullDistances(std::span<const float> distances) {
    for (int i = 0; i < Layers::kCount; ++i)
        layerCullDistances[i] =
            static_cast<std::size_t>(i) < distances.size() ? distances[static_cast<std::size_t>(i)] : 0.0f;
}

float Camera::CullingDistanceTo(Vec3 worldPoint) const {
    const Vec3 offset = worldPoint - transform().position();
    // For a point 3 units to the side and 4 ahead, the spherical distance is 5 and the depth is 4.
    // Behind the camera the depth is negative, so there it passes any positive cull distance.
    return layerCullSpherical ? Magnitude(offset) : Dot(offset, transform().forward());
}

bool Camera::Draws(const Renderer& renderer) const {
    if (!renderer.isActiveAndEnabled()) return false;
    const int layer = renderer.sceneObject().layer();
    if (!cullingMask.Contains(layer)) return false;
    // Only the centre is tested, so a large object disappears once its centre passes the limit,
    // even if part of it is nearer.
    return CullingDistanceTo(renderer.bounds().center) <= CullDistance(layer);
}

bool Camera::WithinPublishedCullDistance(const Renderer& renderer, std::span<const float> fractions) const {
    const int layer = renderer.sceneObject().layer();
    if (layer < 0 || static_cast<std::size_t>(layer) >= fractions.size()) return true;
    const float fraction = fractions[static_cast<std::size_t>(layer)];
    // The negated comparison also sends NaN, along with 0 and negatives, to the no-limit case.
    if (!(fraction > 0)) return true;
    // With the default planes at 0.3 and 1000, a fraction of 0.1 gives a limit of 99.97 units.
    return CullingDistanceTo(renderer.bounds().center) <= fraction * (farClipPlane - nearClipPlane);
}

Vec3 Camera::ViewDirection(Vec2 screenPoint) const {
    const float w = static_cast<float>(std::max(1, pixelWidth()));
    const float h = static_cast<float>(std::max(1, pixelHeight()));
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    const float ndcX = screenPoint.x / w * 2.0f - 1.0f;
    const float ndcY = screenPoint.y / h * 2.0f - 1.0f;
    // At 60 degrees and aspect 2, the middle of the right edge gives about (1.155, 0, 1). Callers
    // multiply this by a depth to reach the point at that depth, so it must keep z = 1 and not be
    // normalised here.
    return {ndcX * tanHalf * aspect(), ndcY * tanHalf, 1.0f};
}

Ray Camera::ScreenPointToRay(Vec2 screenPoint) const {
    const Vec3 view = ViewDirection(screenPoint);
    const Transform& t = transform();
    Ray ray;
    ray.origin = t.TransformPoint(Vec3(0.0f)) + t.TransformDirection(view * nearClipPlane);
    ray.direction = Normalized(t.TransformDirection(view));
    return ray;
}

Vec3 Camera::WorldToScreenPoint(Vec3 worldPoint) const {
    const Transform& t = transform();
    const Vec3 p = hw::Rotate(Inverse(t.rotation()), worldPoint - t.position());
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    // Keeps the divisions finite for a point in the camera's own plane; the returned z is still
    // the unclamped depth. A negative z mirrors x and y, so callers must check the depth before
    // trusting the pixel.
    const float z = std::abs(p.z) > 1e-6f ? p.z : 1e-6f;
    const float ndcX = p.x / (z * tanHalf * aspect());
    const float ndcY = p.y / (z * tanHalf);
    return {(ndcX + 1.0f) * 0.5f * static_cast<float>(pixelWidth()),
            (ndcY + 1.0f) * 0.5f * static_cast<float>(pixelHeight()), p.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screenPoint) const {
    const Vec3 view = ViewDirection({screenPoint.x, screenPoint.y}) * screenPoint.z;
    const Transform& t = transform();
    return t.position() + t.TransformDirection(view);
}

Mat4 Camera::worldToCameraMatrix() const {
    const Quat inverse = Inverse(transform().rotation());
    // Undoing p = R·c + t gives c = R⁻¹·p − R⁻¹·t, so the position is negated and rotated before
    // it serves as the translation. The scale is fixed at 1, which keeps the object's own scale
    // out of the view.
    return TRS(hw::Rotate(inverse, -transform().position()), inverse, Vec3(1.0f));
}

Mat4 Camera::projectionMatrix() const {
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

void Camera::OnActivate() {
    RenderWorld::Current().cameras().Add(this, m_ListIndex);
}

void Camera::OnDeactivate() {
    // The system is looked up and tested, so deactivating when there is no RenderWorld does
    // nothing.
    if (auto* world = Engine::Current().FindSystem<RenderWorld>()) world->cameras().Remove(m_ListIndex);
}

void Camera::Describe(TypeBuilder<Camera>& type) {
    type.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("layerCullDistances", &Camera::layerCullDistances)
        .Field("layerCullSpherical", &Camera::layerCullSpherical)
        .Field("isMain", &Camera::isMain)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("depth", &Camera::depth);
    type.State("pixelWidth", [](const Camera& c) { return c.pixelWidth(); });
    type.State("pixelHeight", [](const Camera& c) { return c.pixelHeight(); });
}

}  // namespace hw
