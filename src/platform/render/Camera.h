#pragma once
#include <array>
#include <cstdint>
#include <span>

#include "platform/engine/Component.h"
#include "platform/engine/Layers.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/math/Color.h"
#include "platform/render/Ray.h"

namespace hw {

class Renderer;

/// One distance per layer. In content: an array of up to 32 numbers (missing ones are 0), or an
/// object naming layers, {"Detail": 35}.
struct LayerDistances {
    std::array<float, Layers::kCount> values{};
    float& operator[](int layer) { return values[static_cast<std::size_t>(layer)]; }
    float operator[](int layer) const { return values[static_cast<std::size_t>(layer)]; }
};

template <>
struct FieldTraits<LayerDistances> {
    static bool Read(const Json& j, LayerDistances& out, LoadContext& ctx, const std::string& path);
    static Json Write(const LayerDistances& v, const WriteContext&);
    static constexpr const char* kName = "layer distances";
};

/// A perspective camera looking along its object's forward axis. The picture is the input system's
/// screen size (pixels, origin bottom-left, y up, as touches and the mouse report it).
///
/// Per-layer culling: an object on layer L is drawn only while its distance from the camera is at
/// most `CullDistance(L)`, where 0 in `layerCullDistances` means the far plane. The distance is the
/// depth along the view direction, or with `layerCullSpherical` the straight-line distance from the
/// camera's position, measured to the centre of the renderer's world bounds.
class Camera final : public Component {
public:
    /// Vertical, in degrees.
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    LayerDistances layerCullDistances;
    bool layerCullSpherical = false;
    /// The main-camera mark; see `main()`.
    bool isMain = false;
    LayerMask cullingMask = LayerMask::Everything();
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    /// Cameras draw in increasing depth; the last one drawn is on top.
    int depth = 0;

    /// The first active camera marked `isMain`, else the first active one whose object is tagged
    /// "MainCamera" (in activation order); nullptr when there is none.
    static Camera* main();

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    /// The distance beyond which objects on `layer` are not drawn (the far plane for 0 or for a
    /// layer outside 0..31).
    float CullDistance(int layer) const;
    /// Copies up to 32 distances; layers past the end of `distances` get 0.
    void SetLayerCullDistances(std::span<const float> distances);
    /// The distance of a world point as the per-layer culling measures it.
    float CullingDistanceTo(Vec3 worldPoint) const;
    /// Whether this camera draws `renderer` now: it is active and enabled, its layer is in the mask,
    /// and it lies within its layer's cull distance.
    bool Draws(const Renderer& renderer) const;
    /// Whether `renderer` lies within the cull distance that shaders read from the global array
    /// `fractions` ("_LayerCullDistances": per layer, a fraction of far − near; 0 or a missing entry
    /// sets no limit). Measured as the camera's own culling measures (spherically when asked).
    bool WithinPublishedCullDistance(const Renderer& renderer, std::span<const float> fractions) const;

    /// The ray from the near plane through a screen pixel.
    Ray ScreenPointToRay(Vec2 screenPoint) const;
    /// Pixels (x, y) and depth in front of the camera (z, world units; negative behind it).
    Vec3 WorldToScreenPoint(Vec3 worldPoint) const;
    /// The inverse: the point `screenPoint.z` units in front of the camera under pixel (x, y).
    Vec3 ScreenToWorldPoint(Vec3 screenPoint) const;

    /// World to camera space: x right, y up, z forward (left-handed, as the world).
    Mat4 worldToCameraMatrix() const;
    /// Camera space to OpenGL clip space.
    Mat4 projectionMatrix() const;

    void OnActivate() override;
    void OnDeactivate() override;

    static void Describe(TypeBuilder<Camera>& type);

private:
    /// Camera-space direction through a pixel, with z = 1.
    Vec3 ViewDirection(Vec2 screenPoint) const;

    std::int32_t m_ListIndex = -1;
};

}  // namespace hw
