#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/hollowick/FontAtlas.h"
#include "platform/math/Bounds.h"
#include "platform/math/Color.h"
#include "platform/math/Math.h"
#include "platform/math/Rect.h"

namespace hw {

/// A mesh the way the renderer takes it: parallel vertex arrays (normals, colours and uvs optional,
/// each either empty or as long as positions) and a triangle list.
struct MeshArrays {
    std::span<const Vec3> positions;
    std::span<const Vec3> normals;
    std::span<const Color> colors;
    std::span<const Vec2> uvs;
    std::span<const std::uint32_t> indices;
};

/// How a surface is shaded: the material's colour and main texture tinted by vertex colours, plus
/// emission, lit by the sun, the point lights and a sky/ground ambient, plus a rim light on the
/// edges turned away from the camera.
struct Surface {
    Color color = Color::White();
    Color emission = Color::Black();
    Color rim = Color::Clear();  // rgb added at the silhouette; black for none
    float rimPower = 3.0f;
    std::uint32_t texture = 0;  // from UploadTexture; 0 = none
    bool unlit = false;
};

struct PointLightData {
    Vec3 position{0.0f};
    Color color = Color::White();
    float intensity = 1.0f;
    float range = 10.0f;
};

/// The world's light and air for one frame.
struct Environment {
    Vec3 sunDirection = Normalized(Vec3(-0.35f, -0.8f, 0.45f));  // the way the light travels
    Color sunColor{1.0f, 0.96f, 0.88f, 1.0f};
    float sunIntensity = 1.0f;
    Color skyZenith{0.28f, 0.52f, 0.86f, 1.0f};
    Color skyHorizon{0.72f, 0.84f, 0.95f, 1.0f};
    Color groundHaze{0.42f, 0.44f, 0.40f, 1.0f};
    Color ambientSky{0.42f, 0.48f, 0.58f, 1.0f};
    Color ambientGround{0.25f, 0.23f, 0.20f, 1.0f};
    float fogDensity = 0.006f;
};

struct CameraView {
    Mat4 view{1.0f};
    Mat4 projection{1.0f};
    Vec3 position{0.0f};
    Vec3 right{1, 0, 0};
    Vec3 up{0, 1, 0};
};

/// One camera-facing square of the particle and effect pass.
struct Billboard {
    Vec3 position{0.0f};
    float size = 0.1f;
    Color color = Color::White();
};

enum class TextAlign : std::uint8_t { Left, Center, Right };
enum class TextVAlign : std::uint8_t { Top, Middle, Bottom };

/// The OpenGL 3.3 core renderer: lit meshes, a gradient sky, blob shadows, lines and billboards in
/// the world pass, then coloured and textured rectangles and text in screen pixels (origin at the
/// bottom-left, y up, as the input service counts). It draws what it is told; what to draw comes
/// from the scene (SceneDrawer). GPU copies of meshes and textures are cached by a caller key and
/// version. Steady-state frames allocate nothing: every scratch array keeps its capacity. Needs a
/// current GL context for its whole life.
class GlRenderer {
public:
    static constexpr int kMaxPointLights = 8;

    GlRenderer() = default;
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// Compiles the shaders and bakes the fonts; false with `problem` set when that fails.
    bool Init(const std::string& fontPath, const std::string& boldFontPath, std::string& problem);

    void BeginFrame(int width, int height);
    int width() const { return m_Width; }
    int height() const { return m_Height; }

    // World pass.
    void SetCamera(const CameraView& camera);
    void SetEnvironment(const Environment& environment);
    void SetPointLights(std::span<const PointLightData> lights);
    /// Starts the world pass (after the camera, environment and lights are set).
    void BeginWorld();
    /// The GPU copy for `key`, uploaded again whenever `version` changes. 0 for an empty mesh.
    std::uint32_t UploadMesh(const void* key, std::uint64_t version, const MeshArrays& mesh);
    /// Drops GPU copies not used since the previous call (keys of freed assets go away).
    void CollectUnused();
    /// `bounds` is the mesh's world box: the point lights that cannot reach it are left out of its
    /// shading, and a mesh whose box holds the camera (a sky dome) is drawn after the other opaque
    /// ones, so the depth test hides what covers it before it is shaded.
    void DrawMesh(std::uint32_t mesh, const Mat4& model, const Surface& surface, const Bounds& bounds);
    /// Transparent surfaces are held back and drawn after the opaque ones, far to near.
    void FlushTransparent();
    /// A soft dark disc lying on the ground at `point`, turned to face `normal` (up when zero), its
    /// centre `opacity` dark.
    void DrawBlobShadow(Vec3 point, Vec3 normal, float radius, float opacity);
    /// A polyline of camera-facing ribbons `width` wide.
    void DrawLine(std::span<const Vec3> points, float width, Color color);
    void DrawBillboards(std::span<const Billboard> billboards);
    /// A flat picture in the world, corners from the bottom-left going round (world-space UI).
    void DrawWorldQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color color, std::uint32_t texture, Vec4 uv);
    /// Ends the world pass: the sky behind everything opaque, then transparent surfaces and sprites.
    void FlushWorld();

    // Screen pass, in drawable pixels.
    void BeginScreen();
    /// `uv` = (u0, v0, u1, v1) at the bottom-left and top-right corners.
    void DrawRect(const Rect& rect, Color color, std::uint32_t texture = 0, Vec4 uv = {0, 0, 1, 1});
    /// Text laid out inside `box` (wrapping at its width when `wrap`), clipped to nothing.
    void DrawText(std::string_view text, const Rect& box, float pixelHeight, Color color, bool bold,
                  TextAlign align, TextVAlign valign, bool wrap);
    void FlushScreen();

    /// RGBA8 texture, row 0 at the bottom (v = 0); cached by key and version like meshes.
    std::uint32_t UploadTexture(const void* key, std::uint64_t version, int width, int height,
                                std::span<const std::uint8_t> rgba);

    /// Reads the back buffer as top-down RGBA rows (call before the window swaps).
    void ReadPixels(std::vector<std::uint8_t>& rgba) const;

    const FontAtlas& font(bool bold) const { return bold ? m_BoldFont : m_Font; }
    int drawCallsLastFrame() const { return m_DrawCallsShown; }

private:
    struct GpuMesh {
        std::uint32_t vao = 0, vbo = 0, ibo = 0;
        std::int32_t indexCount = 0;
        std::uint64_t version = 0;
        bool used = true;
    };
    struct GpuTexture {
        std::uint32_t texture = 0;
        std::uint64_t version = 0;
        bool used = true;
    };
    struct SpriteVertex {
        float x, y, z;
        float u, v;
        float r, g, b, a;
    };
    enum class SpriteMode : int { Plain = 0, SoftDisc = 1, Texture = 2, Font = 3, Shadow = 4 };
    struct HeldBack {
        std::uint32_t mesh;
        Mat4 model;
        Surface surface;
        float distance;
        std::uint32_t lights;  // bit i: point light i reaches the mesh
    };

    void DrawSky();
    std::uint32_t LightsReaching(const Bounds& bounds) const;
    void DrawMeshNow(std::uint32_t mesh, const Mat4& model, const Surface& surface, std::uint32_t lights);
    void UseSpriteState(SpriteMode mode, std::uint32_t texture);
    void FlushSprites();
    void PushQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color color, Vec4 uv);
    void LayOutLine(std::string_view line, float x, float baseline, float scale, Color color,
                    const FontAtlas& font);

    int m_Width = 0, m_Height = 0;
    std::uint32_t m_SkyProgram = 0;
    std::uint32_t m_EmptyVao = 0, m_SpriteVao = 0, m_SpriteVbo = 0;
    std::size_t m_SpriteVboCapacity = 0;
    std::uint32_t m_WhiteTexture = 0, m_FontTexture = 0, m_BoldFontTexture = 0;

    CameraView m_Camera;
    Mat4 m_ViewProjection{1.0f};
    Environment m_Environment;
    std::array<PointLightData, kMaxPointLights> m_Lights{};
    int m_LightCount = 0;
    std::array<Vec4, kMaxPointLights> m_LightPosRange{};  // position, range as the shader takes them
    std::array<Vec3, kMaxPointLights> m_LightColor{};     // colour × intensity

    std::vector<GpuMesh> m_Meshes;  // id = index + 1
    std::vector<std::uint32_t> m_FreeMeshIds;
    std::unordered_map<const void*, std::uint32_t> m_MeshIds;
    std::vector<GpuTexture> m_Textures;
    std::unordered_map<const void*, std::uint32_t> m_TextureIds;  // key → index into m_Textures
    std::vector<HeldBack> m_Transparent;
    std::vector<HeldBack> m_Enclosing;  // opaque meshes whose box holds the camera, drawn last
    bool m_SkyDrawn = false;
    std::vector<SpriteVertex> m_Sprites;
    SpriteMode m_SpriteMode = SpriteMode::Plain;
    std::uint32_t m_SpriteTexture = 0;
    bool m_ScreenPass = false;

    FontAtlas m_Font, m_BoldFont;
    int m_DrawCalls = 0, m_DrawCallsShown = 0;

    // Uniform locations.
    struct LitProgram {
        std::uint32_t program = 0;
        int model, viewProj, normalMat, color, emission, tex, sunDir, sunColor, ambSky, ambGround,
            pointCount, pointPosRange, pointColor, cameraPos, fogColor, fogDensity, rim;
    };
    /// Variant bits. Unlit variants are never lit, so only kTextured goes with kUnlit.
    static constexpr std::size_t kTextured = 1, kPointLights = 2, kRim = 4, kUnlit = 8;
    std::array<LitProgram, 10> m_Lit{};
    /// The point lights each variant was last given (kNoLightsUploaded: none yet this frame).
    static constexpr std::uint32_t kNoLightsUploaded = ~0u;
    std::array<std::uint32_t, 10> m_LitLights{};
    std::uint32_t m_CurrentProgram = 0;
    struct {
        int invViewProj, zenith, horizon, ground, sunDir, sunColor, cameraPos;
    } m_Sky{};
    struct SpriteProgram {
        std::uint32_t program = 0;
        int viewProj = -1, tex = -1;
    };
    std::array<SpriteProgram, 5> m_Sprite{};  // by SpriteMode
};

}  // namespace hw
