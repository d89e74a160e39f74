/*
 * Draws a frame with OpenGL in two passes: lit meshes, a sky and blended sprites in the world,
 * then rectangles and text in pixels. Ordinary opaque meshes are drawn at once, while transparent
 * ones, those around the camera and sprites wait in queues that FlushWorld empties in a fixed
 * order. A frame runs BeginFrame, BeginWorld, world draws, BeginScreen, screen draws, FlushScreen,
 * with camera, environment and lights set before BeginWorld. Meshes and textures are cached by key
 * and version until CollectUnused finds them unused.
 */
#include "app/hollowick/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "app/hollowick/Gl.h"

namespace hw {
namespace {

// The attribute locations match the order in which UploadMesh interleaves its floats. The normal
// leaves here unnormalised; the fragment shader normalises it after interpolation.
constexpr const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMat * aNormal;
    vColor = aColor;
    vUv = aUv;
    gl_Position = uViewProj * world;
}
)";

// Compiled in variants (TEXTURED, POINT_LIGHTS, RIM, UNLIT): the software rasteriser runs both sides
// of a branch on a uniform, so the untaken work must not be in the program at all. An unlit surface
// (the level's sky dome fills the screen) pays for its colour and the fog only.
constexpr const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform sampler2D uTex;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
uniform int uPointCount;
uniform vec4 uPointPosRange[8];
uniform vec3 uPointColor[8];
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform vec4 uRim;  // rgb, and the power in w
out vec4 fragColor;
void main() {
    vec4 albedo = uColor * vColor;
#ifdef TEXTURED
    albedo *= texture(uTex, vUv);
#endif
    vec3 lit = albedo.rgb;
#ifndef UNLIT
    {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        vec3 light = mix(uAmbGround, uAmbSky, n.y * 0.5 + 0.5);
        light += uSunColor * max(dot(n, -uSunDir), 0.0);
#ifdef POINT_LIGHTS
        for (int i = 0; i < uPointCount; ++i) {
            vec3 d = uPointPosRange[i].xyz - vWorld;
            float dist = length(d);
            float range = max(uPointPosRange[i].w, 0.001);
            float fall = clamp(1.0 - dist / range, 0.0, 1.0);
            light += uPointColor[i] * fall * fall * max(dot(n, d / max(dist, 0.0001)), 0.0);
        }
#endif
        lit = albedo.rgb * light;
#ifdef RIM
        float facing = clamp(dot(n, normalize(uCameraPos - vWorld)), 0.0, 1.0);
        lit += uRim.rgb * pow(1.0 - facing, uRim.w);
#endif
    }
#endif
    lit += uEmission;
    float fog = 1.0 - exp(-uFogDensity * length(vWorld - uCameraPos));
    fragColor = vec4(mix(lit, uFogColor, clamp(fog, 0.0, 1.0)), albedo.a);
}
)";

// A grid of quads covering the screen just inside the far plane, coloured per vertex from its view
// ray: the gradients are smooth, and the software rasteriser fills interpolated colour far faster
// than it runs a per-pixel sky. The grid comes from gl_VertexID alone (kSkyColumns × kSkyRows quads).
constexpr int kSkyColumns = 32;
// Both counts are repeated as kColumns and kRows inside kSkyVertex and must change together:
// DrawSky takes its vertex count from here (32 * 24 * 6 = 4608), while the shader places the
// vertices with its own copy.
constexpr int kSkyRows = 24;
// Six vertices make a quad. Vertex 200 is corner 2 of quad 33, which sits in column 1, row 1, so
// it lands at (2/32, 2/24) of the screen, or (-0.875, -0.833) in clip space. The inverse matrix
// turns that point into a world-space view ray whose y picks the gradient; below the horizon the
// ground colour is reached in full at y = -1/6.
constexpr const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec3 vColor;
const int kColumns = 32;
const int kRows = 24;
void main() {
    int quad = gl_VertexID / 6;
    int corner = gl_VertexID % 6;
    int cx = (corner == 1 || corner == 2 || corner == 4) ? 1 : 0;
    int cy = (corner == 2 || corner == 4 || corner == 5) ? 1 : 0;
    vec2 p = vec2(float(quad % kColumns + cx) / float(kColumns), float(quad / kColumns + cy) / float(kRows));
    p = p * 2.0 - 1.0;
    vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPos);
    float h = dir.y;
    vec3 color;
    if (h >= 0.0) {
        color = mix(uHorizon, uZenith, sqrt(h));
        color += uSunColor * pow(max(dot(dir, -uSunDir), 0.0), 12.0) * 0.15;
    } else {
        color = mix(uHorizon, uGround, clamp(-h * 6.0, 0.0, 1.0));
    }
    vColor = color;
    gl_Position = vec4(p, 0.99999, 1.0);  // just inside the far plane, which clipping may drop
}
)";

constexpr const char* kSkyFragment = R"(#version 330 core
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

// Positions may be world units or pixels: FlushSprites chooses the matrix to suit the pass. The
// locations must match the attribute pointers set up in Init.
constexpr const char* kSpriteVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// One program per sprite mode (MODE 0..4, as SpriteMode counts), for the same reason as the lit
// variants: with the mode a uniform, every sprite pixel paid for both texture reads.
constexpr const char* kSpriteFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
#if MODE == 1
    float r = length(vUv * 2.0 - 1.0);
    c.a *= clamp(1.0 - r, 0.0, 1.0) * clamp(1.0 - r, 0.0, 1.0) * 2.0;
#elif MODE == 2
    c *= texture(uTex, vUv);
#elif MODE == 3
    c.a *= texture(uTex, vUv).r;
#elif MODE == 4
    // A shadow reads as a shape: a flat core with a soft rim.
    float r = length(vUv * 2.0 - 1.0);
    c.a *= 1.0 - smoothstep(0.35, 1.0, r);
#endif
    if (c.a <= 0.002) discard;
    fragColor = c;
}
)";

// Returns 0 with the compiler's log in `problem` on failure, and the failed shader object is
// already deleted by then. On success the caller owns the shader.
std::uint32_t Compile(GLenum stage, const char* source, std::string& problem) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log - 1, nullptr, log);
        problem = std::string("shader does not compile: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Builds a program from two sources and returns 0 with `problem` set if either stage or the link
// fails, leaving no GL object behind in those cases.
std::uint32_t Link(const char* vertex, const char* fragment, std::string& problem) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, problem);
    if (!vs) return 0;
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, problem);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // The program keeps attached shaders alive, so deleting them here just marks them to go when
    // the program goes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log - 1, nullptr, log);
        problem = std::string("shader does not link: ") + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// Passes the colour without its alpha. The scale carries a light's intensity, so components may go
// above 1.
void SetColor3(int location, Color c, float scale = 1.0f) {
    glUniform3f(location, c.r * scale, c.g * scale, c.b * scale);
}

// Returns a new texture that the caller must delete. GL_RED data, the font coverage, is stored in
// one channel and anything else as RGBA8. The texture stays bound afterwards, so draw code binds
// its own before drawing.
std::uint32_t MakeTexture(int width, int height, GLenum format, const void* pixels, bool mipmaps) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Rows are tightly packed. GL's default alignment of 4 would misread a one-channel image whose
    // width is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, format == GL_RED ? GL_R8 : GL_RGBA8, width, height, 0, format,
                 GL_UNSIGNED_BYTE, pixels);
    // A mipmap filter on a texture without its mipmap levels would make it incomplete, so the
    // filter follows the flag.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    return texture;
}

}  // namespace

// The GL context that made these objects must still be current here. Names that are 0 are skipped,
// which covers slots emptied by CollectUnused and whatever Init did not reach.
GlRenderer::~GlRenderer() {
    for (GpuMesh& m : m_Meshes) {
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        if (m.vbo) glDeleteBuffers(1, &m.vbo);
        if (m.ibo) glDeleteBuffers(1, &m.ibo);
    }
    for (GpuTexture& t : m_Textures)
        if (t.texture) glDeleteTextures(1, &t.texture);
    const GLuint own[] = {m_WhiteTexture, m_FontTexture, m_BoldFontTexture};
    for (GLuint t : own)
        if (t) glDeleteTextures(1, &t);
    if (m_SpriteVbo) glDeleteBuffers(1, &m_SpriteVbo);
    if (m_SpriteVao) glDeleteVertexArrays(1, &m_SpriteVao);
    if (m_EmptyVao) glDeleteVertexArrays(1, &m_EmptyVao);
    for (const LitProgram& lit : m_Lit)
        if (lit.program) glDeleteProgram(lit.program);
    for (const SpriteProgram& sprite : m_Sprite)
        if (sprite.program) glDeleteProgram(sprite.program);
    if (m_SkyProgram) glDeleteProgram(m_SkyProgram);
}

// Needs a current GL context. Stops at the first failure with `problem` set; what was created by
// then is left to the destructor.
bool GlRenderer::Init(const std::string& fontPath, const std::string& boldFontPath, std::string& problem) {
    if (!m_Font.Load(fontPath, problem) || !m_BoldFont.Load(boldFontPath, problem)) return false;
    // The index is itself the set of feature bits, and DrawMeshNow rebuilds the same bits to find
    // its program. For instance kTextured | kRim compiles the shader with TEXTURED and RIM defined
    // and the other two blocks left out.
    for (std::size_t variant = 0; variant < m_Lit.size(); ++variant) {
        // GLSL wants #version ahead of everything but comments and blank space, which is why
        // kLitFragment has none of its own and the defines go in between.
        const std::string source = std::string("#version 330 core\n") +
                                   (variant & kTextured ? "#define TEXTURED\n" : "") +
                                   (variant & kPointLights ? "#define POINT_LIGHTS\n" : "") +
                                   (variant & kRim ? "#define RIM\n" : "") +
                                   (variant & kUnlit ? "#define UNLIT\n" : "") + kLitFragment;
        LitProgram& p = m_Lit[variant];
        p.program = Link(kLitVertex, source.c_str(), problem);
        if (!p.program) return false;
        // A uniform that a variant does not use has location -1, and GL ignores writes to -1.
        // BeginWorld can therefore set the same list on each variant without asking which features
        // it has.
        const auto lit = [&](const char* name) { return glGetUniformLocation(p.program, name); };
        p.model = lit("uModel");
        p.viewProj = lit("uViewProj");
        p.normalMat = lit("uNormalMat");
        p.color = lit("uColor");
        p.emission = lit("uEmission");
        p.tex = lit("uTex");
        p.sunDir = lit("uSunDir");
        p.sunColor = lit("uSunColor");
        p.ambSky = lit("uAmbSky");
        p.ambGround = lit("uAmbGround");
        p.pointCount = lit("uPointCount");
        p.pointPosRange = lit("uPointPosRange");
        p.pointColor = lit("uPointColor");
        p.cameraPos = lit("uCameraPos");
        p.fogColor = lit("uFogColor");
        p.fogDensity = lit("uFogDensity");
        p.rim = lit("uRim");
    }
    m_SkyProgram = Link(kSkyVertex, kSkyFragment, problem);
    if (!m_SkyProgram) return false;
    for (std::size_t mode = 0; mode < m_Sprite.size(); ++mode) {
        // The array index becomes MODE, and FlushSprites indexes with the SpriteMode value, so the
        // enum's order and the shader's #if numbers must stay in step.
        const std::string source = "#version 330 core\n#define MODE " + std::to_string(mode) + "\n" + kSpriteFragment;
        SpriteProgram& sprite = m_Sprite[mode];
        sprite.program = Link(kSpriteVertex, source.c_str(), problem);
        if (!sprite.program) return false;
        sprite.viewProj = glGetUniformLocation(sprite.program, "uViewProj");
        sprite.tex = glGetUniformLocation(sprite.program, "uTex");
    }

    const auto sky = [&](const char* name) { return glGetUniformLocation(m_SkyProgram, name); };
    // Filled by position: the order here has to follow the order of the fields, since a swapped
    // pair would still compile.
    m_Sky = {sky("uInvViewProj"), sky("uZenith"),   sky("uHorizon"),  sky("uGround"),
             sky("uSunDir"),      sky("uSunColor"), sky("uCameraPos")};

    // The core profile refuses to draw without a vertex array bound, even for the sky, which reads
    // no attributes.
    glGenVertexArrays(1, &m_EmptyVao);
    glGenVertexArrays(1, &m_SpriteVao);
    glGenBuffers(1, &m_SpriteVbo);
    glBindVertexArray(m_SpriteVao);
    // Must be bound before the pointers are set, because glVertexAttribPointer records the buffer
    // bound at that moment. FlushSprites later regrows the same buffer object, so this setup stays
    // valid.
    glBindBuffer(GL_ARRAY_BUFFER, m_SpriteVbo);
    const auto stride = static_cast<GLsizei>(sizeof(SpriteVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(SpriteVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(SpriteVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(SpriteVertex, r)));
    glBindVertexArray(0);

    // Bound for sprites that have no texture, so the sampler has something complete to read.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    m_WhiteTexture = MakeTexture(1, 1, GL_RGBA, white, false);
    m_FontTexture = MakeTexture(m_Font.width(), m_Font.height(), GL_RED, m_Font.coverage().data(), false);
    m_BoldFontTexture =
        MakeTexture(m_BoldFont.width(), m_BoldFont.height(), GL_RED, m_BoldFont.coverage().data(), false);
    m_Sprites.reserve(4096);
    m_Transparent.reserve(256);
    m_Enclosing.reserve(16);
    return true;
}

// Resets the counters and clears the picture. The clear colour is taken from the environment
// stored at this point, so SetEnvironment belongs before it. A size of 0, as a minimised window
// may give, is raised to 1.
void GlRenderer::BeginFrame(int width, int height) {
    m_Width = std::max(width, 1);
    m_Height = std::max(height, 1);
    m_DrawCalls = 0;
    m_ScreenPass = false;
    glViewport(0, 0, m_Width, m_Height);
    // The scissor box and the depth mask both limit glClear; left over from earlier drawing, they
    // would leave part of the old frame or its depths in place.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(m_Environment.skyHorizon.r, m_Environment.skyHorizon.g, m_Environment.skyHorizon.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Takes effect on meshes at the next BeginWorld, which uploads the matrix and position. Sprites
// and the sky read the stored values when they are flushed.
void GlRenderer::SetCamera(const CameraView& camera) {
    m_Camera = camera;
    m_ViewProjection = camera.projection * camera.view;
}

void GlRenderer::SetEnvironment(const Environment& environment) {
    m_Environment = environment;
}

// Lights past kMaxPointLights are dropped in the order given, so the caller should put the most
// important first. BeginWorld turns the copies into shader values.
void GlRenderer::SetPointLights(std::span<const PointLightData> lights) {
    m_LightCount = static_cast<int>(std::min<std::size_t>(lights.size(), kMaxPointLights));
    std::copy_n(lights.begin(), m_LightCount, m_Lights.begin());
}

// Prepares the uniforms and GL state that the world draws rely on. Call it after the camera,
// environment and lights are set and before the first DrawMesh, since LightsReaching and the lit
// programs use what is computed here.
void GlRenderer::BeginWorld() {
    for (int i = 0; i < m_LightCount; ++i) {
        const PointLightData& l = m_Lights[static_cast<std::size_t>(i)];
        // The shader's own floor on the range, so the reach tested per mesh is the one it shades.
        m_LightPosRange[static_cast<std::size_t>(i)] = Vec4(l.position, std::max(l.range, 0.001f));
        m_LightColor[static_cast<std::size_t>(i)] = Vec3(l.color.r, l.color.g, l.color.b) * l.intensity;
    }
    m_SkyDrawn = false;
    // Per-frame lit-program state, set once here rather than per mesh; the point lights go per mesh,
    // only the ones that reach it, and only when that set differs from the program's last one.
    m_LitLights.fill(kNoLightsUploaded);
    for (const LitProgram& p : m_Lit) {
        // Uniform values belong to a program and glUniform writes to the one in use, so each
        // variant has to be made current for its own copy.
        glUseProgram(p.program);
        glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(m_ViewProjection));
        glUniform3fv(p.sunDir, 1, glm::value_ptr(m_Environment.sunDirection));
        SetColor3(p.sunColor, m_Environment.sunColor, m_Environment.sunIntensity);
        SetColor3(p.ambSky, m_Environment.ambientSky);
        SetColor3(p.ambGround, m_Environment.ambientGround);
        // Fog has the horizon's colour, so distant geometry fades into the sky behind it.
        SetColor3(p.fogColor, m_Environment.skyHorizon);
        glUniform1f(p.fogDensity, m_Environment.fogDensity);
        glUniform3fv(p.cameraPos, 1, glm::value_ptr(m_Camera.position));
        glUniform1i(p.tex, 0);
    }
    // Zero matches no linked program, so the first DrawMeshNow binds its own instead of trusting
    // the last one left bound by this loop.
    m_CurrentProgram = 0;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The world is left-handed, so the projection mirrors it: front faces wind clockwise on screen.
    glFrontFace(GL_CW);
}

void GlRenderer::DrawSky() {
    // After the opaque geometry and at the far plane, so only uncovered pixels pay for the sky.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // The sky must not write depth: it is a backdrop, and what is drawn after it should be tested
    // against the real geometry alone.
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);  // the screen triangle winds the other way
    glUseProgram(m_SkyProgram);
    // Keeps DrawMeshNow's record right; otherwise it could skip glUseProgram and send mesh
    // uniforms to the sky program.
    m_CurrentProgram = m_SkyProgram;
    // Takes clip-space corners back to world space, from which the shader gets the view ray of
    // each grid vertex.
    const Mat4 inverse = glm::inverse(m_ViewProjection);
    glUniformMatrix4fv(m_Sky.invViewProj, 1, GL_FALSE, glm::value_ptr(inverse));
    SetColor3(m_Sky.zenith, m_Environment.skyZenith);
    SetColor3(m_Sky.horizon, m_Environment.skyHorizon);
    SetColor3(m_Sky.ground, m_Environment.groundHaze);
    glUniform3fv(m_Sky.sunDir, 1, glm::value_ptr(m_Environment.sunDirection));
    SetColor3(m_Sky.sunColor, m_Environment.sunColor, m_Environment.sunIntensity);
    glUniform3fv(m_Sky.cameraPos, 1, glm::value_ptr(m_Camera.position));
    glBindVertexArray(m_EmptyVao);
    glDrawArrays(GL_TRIANGLES, 0, kSkyColumns * kSkyRows * 6);
    ++m_DrawCalls;
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

// Returns a 1-based mesh id for DrawMesh, or 0 when there is not one triangle to draw. The key
// identifies the mesh and the version its contents: with an unchanged version the arrays are not
// looked at again, so edited data needs a new version. The call also marks the mesh as used, which
// is what keeps it through the next CollectUnused.
std::uint32_t GlRenderer::UploadMesh(const void* key, std::uint64_t version, const MeshArrays& mesh) {
    if (mesh.positions.empty() || mesh.indices.size() < 3) return 0;
    std::uint32_t id = 0;
    if (auto it = m_MeshIds.find(key); it != m_MeshIds.end()) {
        id = it->second;
        GpuMesh& existing = m_Meshes[id - 1];
        existing.used = true;
        if (existing.version == version) return id;
    } else {
        // Ids freed by CollectUnused are taken first, so the array does not grow as meshes come
        // and go. An id is an index plus one and must stay put while its key is cached.
        if (!m_FreeMeshIds.empty()) {
            id = m_FreeMeshIds.back();
            m_FreeMeshIds.pop_back();
        } else {
            m_Meshes.emplace_back();
            id = static_cast<std::uint32_t>(m_Meshes.size());
        }
        m_MeshIds.emplace(key, id);
        GpuMesh& m = m_Meshes[id - 1];
        m = GpuMesh{};
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ibo);
    }
    GpuMesh& m = m_Meshes[id - 1];
    m.version = version;
    m.used = true;

    // Interleaved position, normal, colour, uv: 12 floats per vertex.
    const std::size_t n = mesh.positions.size();
    std::vector<float> vertices(n * 12);
    for (std::size_t i = 0; i < n; ++i) {
        float* v = &vertices[i * 12];
        const Vec3 p = mesh.positions[i];
        // Short or missing attribute arrays are filled in per vertex: an upward normal, white,
        // which leaves the surface colour unchanged when multiplied, and a zero uv.
        const Vec3 nn = i < mesh.normals.size() ? mesh.normals[i] : Vec3(0, 1, 0);
        const Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::White();
        const Vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec2(0);
        const float values[12] = {p.x, p.y, p.z, nn.x, nn.y, nn.z, c.r, c.g, c.b, c.a, uv.x, uv.y};
        std::memcpy(v, values, sizeof values);
    }
    std::vector<std::uint32_t> indices;
    indices.reserve(mesh.indices.size());
    // Steps by whole triangles, so one or two leftover indices are ignored: 7 indices give two
    // triangles.
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        // Drop triangles that point outside the vertex arrays rather than reading past them.
        if (mesh.indices[i] >= n || mesh.indices[i + 1] >= n || mesh.indices[i + 2] >= n) continue;
        indices.insert(indices.end(), {mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]});
    }
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    // The vertex array remembers its index buffer, so this bind must come while m.vao is bound and
    // m.vao must be unbound before another index buffer is.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = 12 * sizeof(float);
    const int sizes[4] = {3, 3, 4, 2};
    // The byte offsets come out as 0, 12, 24 and 40 in a stride of 48, matching the order of
    // `values` above.
    std::size_t offset = 0;
    for (GLuint a = 0; a < 4; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
        offset += static_cast<std::size_t>(sizes[a]) * sizeof(float);
    }
    glBindVertexArray(0);
    // Counted after bad triangles are dropped. It may be 0, in which case DrawMeshNow draws
    // nothing.
    m.indexCount = static_cast<std::int32_t>(indices.size());
    return id;
}

// Mark and sweep: entries uploaded or asked for since the last call lose their mark and stay, the
// others are deleted. Whoever wants to keep a mesh or texture must call its upload method again
// between two calls, even with the same version.
void GlRenderer::CollectUnused() {
    for (auto it = m_MeshIds.begin(); it != m_MeshIds.end();) {
        GpuMesh& m = m_Meshes[it->second - 1];
        if (m.used) {
            m.used = false;
            ++it;
            continue;
        }
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        // Clearing the slot leaves indexCount at 0 and the names at 0, so neither a late draw nor
        // the destructor touches the deleted objects.
        m = GpuMesh{};
        m_FreeMeshIds.push_back(it->second);
        it = m_MeshIds.erase(it);
    }
    for (auto it = m_TextureIds.begin(); it != m_TextureIds.end();) {
        // Texture ids are plain indices, unlike the 1-based mesh ids. An emptied slot has texture
        // 0, which is how UploadTexture finds it again.
        GpuTexture& t = m_Textures[it->second];
        if (t.used) {
            t.used = false;
            ++it;
            continue;
        }
        glDeleteTextures(1, &t.texture);
        t = GpuTexture{};
        it = m_TextureIds.erase(it);
    }
}

// Returns a bit per light, bit i for m_Lights[i], set when the light's sphere overlaps the
// world-space box.
std::uint32_t GlRenderer::LightsReaching(const Bounds& bounds) const {
    std::uint32_t lights = 0;
    const Vec3 lo = bounds.min(), hi = bounds.max();
    for (int i = 0; i < m_LightCount; ++i) {
        // A point light adds nothing at its range or beyond, so one whose sphere misses the box is
        // left out of the mesh's shading without changing a pixel.
        const Vec4& light = m_LightPosRange[static_cast<std::size_t>(i)];
        const Vec3 centre(light);
        // Clamping gives the box's closest point to the light, or the light itself if it is
        // inside. With a range of 5, a box whose closest point is 3 away passes (9 < 25) and one
        // exactly 5 away does not (25 < 25).
        const Vec3 nearest = glm::clamp(centre, lo, hi);
        const Vec3 d = nearest - centre;
        if (Dot(d, d) < light.w * light.w) lights |= 1u << i;
    }
    return lights;
}

// Sorts a mesh into one of three ways: transparent and camera-enclosing ones are held for
// FlushWorld, the rest are drawn now. Ids that are 0 or out of range are ignored. The bounds must
// be in world space, as they are compared with light and camera positions.
void GlRenderer::DrawMesh(std::uint32_t mesh, const Mat4& model, const Surface& surface, const Bounds& bounds) {
    if (mesh == 0 || mesh > m_Meshes.size()) return;
    const std::uint32_t lights = surface.unlit ? 0u : LightsReaching(bounds);
    if (surface.color.a < 0.999f) {
        // The fourth column is the model's translation, so sorting goes by the distance to the
        // mesh's origin and not to its nearest face.
        const Vec3 centre(model[3]);
        m_Transparent.push_back({mesh, model, surface, Distance(centre, m_Camera.position), lights});
        return;
    }
    const Vec3 eye = m_Camera.position - bounds.center;
    // True when the camera lies within the box on all three axes. A dome with extents of 50 around
    // the origin is held back for an eye at (10, 2, 0).
    if (std::abs(eye.x) <= bounds.extents.x && std::abs(eye.y) <= bounds.extents.y &&
        std::abs(eye.z) <= bounds.extents.z) {
        m_Enclosing.push_back({mesh, model, surface, 0.0f, lights});
        return;
    }
    DrawMeshNow(mesh, model, surface, lights);
}

// Draws at once with the cheapest program that covers the surface. It sends to GL just what
// differs between meshes and relies on BeginWorld for the rest.
void GlRenderer::DrawMeshNow(std::uint32_t mesh, const Mat4& model, const Surface& surface, std::uint32_t lights) {
    const GpuMesh& m = m_Meshes[mesh - 1];
    if (m.indexCount == 0) return;
    const bool rim = !surface.unlit && surface.rim.r + surface.rim.g + surface.rim.b > 0.0f;
    const std::size_t variant = (surface.texture ? kTextured : 0u) | (lights ? kPointLights : 0u) |
                                (rim ? kRim : 0u) | (surface.unlit ? kUnlit : 0u);
    const LitProgram& p = m_Lit[variant];
    if (m_CurrentProgram != p.program) {
        glUseProgram(p.program);
        m_CurrentProgram = p.program;
    }
    // A program keeps its uniforms between draws, so the set last sent is remembered per variant.
    // With bits 0 and 2 set, lights 0 and 2 are packed into entries 0 and 1 and the count is 2,
    // leaving the shader no gaps to skip.
    if (lights && m_LitLights[variant] != lights) {
        m_LitLights[variant] = lights;
        std::array<Vec4, kMaxPointLights> posRange{};
        std::array<Vec3, kMaxPointLights> colors{};
        int count = 0;
        for (int i = 0; i < m_LightCount; ++i) {
            if (!(lights & (1u << i))) continue;
            posRange[static_cast<std::size_t>(count)] = m_LightPosRange[static_cast<std::size_t>(i)];
            colors[static_cast<std::size_t>(count)] = m_LightColor[static_cast<std::size_t>(i)];
            ++count;
        }
        glUniform1i(p.pointCount, count);
        glUniform4fv(p.pointPosRange, count, glm::value_ptr(posRange[0]));
        glUniform3fv(p.pointColor, count, glm::value_ptr(colors[0]));
    }
    glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(model));
    // Keeps normals perpendicular to the surface under uneven scale: stretching x by 2 halves the
    // normal's x instead of doubling it. The result's length is off, which the fragment shader
    // corrects.
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(model));
    glUniformMatrix3fv(p.normalMat, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    glUniform4f(p.color, surface.color.r, surface.color.g, surface.color.b, surface.color.a);
    SetColor3(p.emission, surface.emission);
    if (rim) glUniform4f(p.rim, surface.rim.r, surface.rim.g, surface.rim.b, surface.rimPower);
    if (surface.texture) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, surface.texture);
    }
    // A negative scale mirrors the winding; show both faces rather than guess.
    if (glm::determinant(glm::mat3(model)) < 0) glDisable(GL_CULL_FACE);
    glBindVertexArray(m.vao);
    glDrawElements(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr);
    // Undoes the mirrored case above; for other meshes culling was already on.
    glEnable(GL_CULL_FACE);
    ++m_DrawCalls;
}

// Blending depends on what is already in the picture, so the queue is drawn from far to near:
// distances 2, 9 and 5 are drawn as 9, 5, 2.
void GlRenderer::FlushTransparent() {
    if (m_Transparent.empty()) return;
    std::sort(m_Transparent.begin(), m_Transparent.end(),
              [](const HeldBack& a, const HeldBack& b) { return a.distance > b.distance; });
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent surfaces are still hidden by opaque ones but leave no depth, so one cannot cut
    // out another, or a sprite, drawn later behind it.
    glDepthMask(GL_FALSE);
    for (const HeldBack& h : m_Transparent) DrawMeshNow(h.mesh, h.model, h.surface, h.lights);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    m_Transparent.clear();
}

// Queued vertices do not carry their mode or texture, so a change has to draw the batch gathered
// so far under the old pair first. Callers must do this before PushQuad. Grouping draws of the
// same kind keeps the number of draw calls down.
void GlRenderer::UseSpriteState(SpriteMode mode, std::uint32_t texture) {
    if (mode == m_SpriteMode && texture == m_SpriteTexture) return;
    FlushSprites();
    m_SpriteMode = mode;
    m_SpriteTexture = texture;
}

void GlRenderer::PushQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color color, Vec4 uv) {
    // a b c d go round the quad from its bottom-left; uv = (u0, v0, u1, v1) with a at (u0, v0) and c
    // at (u1, v1).
    const SpriteVertex va{a.x, a.y, a.z, uv.x, uv.y, color.r, color.g, color.b, color.a};
    const SpriteVertex vb{b.x, b.y, b.z, uv.z, uv.y, color.r, color.g, color.b, color.a};
    const SpriteVertex vc{c.x, c.y, c.z, uv.z, uv.w, color.r, color.g, color.b, color.a};
    const SpriteVertex vd{d.x, d.y, d.z, uv.x, uv.w, color.r, color.g, color.b, color.a};
    // Two triangles, a b c and a c d, sharing the diagonal from a to c.
    m_Sprites.insert(m_Sprites.end(), {va, vb, vc, va, vc, vd});
}

// Draws the queued quads in one call and empties the queue. Sprites are not sorted by distance;
// within a batch they blend in the order in which they were pushed.
void GlRenderer::FlushSprites() {
    if (m_Sprites.empty()) return;
    // Sprites are two-sided and blended; in the world pass they test depth without writing it.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (!m_ScreenPass) glDepthMask(GL_FALSE);
    const SpriteProgram& program = m_Sprite[static_cast<std::size_t>(m_SpriteMode)];
    glUseProgram(program.program);
    m_CurrentProgram = program.program;
    // Maps pixels to the screen with the origin at the bottom left and y up, the layout that
    // DrawRect and DrawText assume.
    const Mat4 screen = glm::ortho(0.0f, static_cast<float>(m_Width), 0.0f, static_cast<float>(m_Height));
    glUniformMatrix4fv(program.viewProj, 1, GL_FALSE, glm::value_ptr(m_ScreenPass ? screen : m_ViewProjection));
    glUniform1i(program.tex, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_SpriteTexture ? m_SpriteTexture : m_WhiteTexture);
    glBindVertexArray(m_SpriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_SpriteVbo);
    const std::size_t bytes = m_Sprites.size() * sizeof(SpriteVertex);
    if (bytes > m_SpriteVboCapacity) {
        // Grows at least twofold, so a slowly growing batch does not reallocate each time: with a
        // capacity of 1000 bytes, a batch of 1200 gets 2000. Smaller batches overwrite the start
        // of the buffer.
        m_SpriteVboCapacity = std::max(bytes, m_SpriteVboCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_SpriteVboCapacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), m_Sprites.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_Sprites.size()));
    glBindVertexArray(0);
    ++m_DrawCalls;
    m_Sprites.clear();
    // World drawing expects depth writes and culling on and blending off, so they are put back.
    // The screen pass keeps blending for its next batch.
    if (!m_ScreenPass) {
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
    }
}

// Lays a square of side 2 * radius flat on the surface; the Shadow shader rounds it into a disc.
// An almost zero normal counts as straight up, since it could not be normalised.
void GlRenderer::DrawBlobShadow(Vec3 point, Vec3 normal, float radius, float opacity) {
    if (radius <= 0.0f || opacity <= 0.0f) return;
    UseSpriteState(SpriteMode::Shadow, 0);
    const Vec3 up = Magnitude(normal) > 1e-4f ? Normalized(normal) : Vec3(0, 1, 0);
    // Any two axes across the normal will do for a round disc.
    const Vec3 helper = std::abs(up.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 0, 1);
    const Vec3 side = Normalized(Cross(up, helper)) * radius;
    // `side` has length radius and is perpendicular to the unit vector `up`, so `along` has that
    // length too.
    const Vec3 along = Cross(side, up);
    // Lifted off the surface so it does not fight the ground's depth.
    const Vec3 p = point + up * 0.02f;
    const Color shade{0.0f, 0.0f, 0.0f, std::min(opacity, 1.0f)};
    PushQuad(p - side - along, p + side - along, p + side + along, p - side + along, shade, {0, 0, 1, 1});
}

// Makes a flat ribbon of one quad per segment, turned towards the camera. Width is in world units
// and is kept at 0.001 or more; fewer than two points draw nothing.
void GlRenderer::DrawLine(std::span<const Vec3> points, float width, Color color) {
    if (points.size() < 2) return;
    UseSpriteState(SpriteMode::Plain, 0);
    const float half = std::max(width, 0.001f) * 0.5f;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Vec3 a = points[i], b = points[i + 1];
        const Vec3 along = b - a;
        // Perpendicular to both the segment and the line from its midpoint to the eye, so the
        // ribbon shows its full width. The product is nearly zero for a segment without length or
        // one pointing straight at the eye, and such a segment is skipped.
        Vec3 side = Cross(along, m_Camera.position - (a + b) * 0.5f);
        const float length = Magnitude(side);
        if (length < 1e-6f) continue;
        // Normalises and scales in one go: for a half width of 0.1 and a length of 4 the factor is
        // 0.025.
        side *= half / length;
        PushQuad(a - side, b - side, b + side, a + side, color, {0, 0, 1, 1});
    }
}

void GlRenderer::DrawBillboards(std::span<const Billboard> billboards) {
    UseSpriteState(SpriteMode::SoftDisc, 0);
    for (const Billboard& b : billboards) {
        // Built from the camera's own axes, so the quads lie parallel to the picture; `size` is
        // the whole side, hence the halves.
        const Vec3 r = m_Camera.right * (b.size * 0.5f), u = m_Camera.up * (b.size * 0.5f);
        PushQuad(b.position - r - u, b.position + r - u, b.position + r + u, b.position - r + u, b.color,
                 {0, 0, 1, 1});
    }
}

void GlRenderer::DrawWorldQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color color, std::uint32_t texture, Vec4 uv) {
    if (color.a <= 0.0f) return;
    UseSpriteState(texture ? SpriteMode::Texture : SpriteMode::Plain, texture);
    PushQuad(a, b, c, d, color, uv);
}

// Empties the world queues. The sky has to come before the transparent meshes and sprites: they
// write no depth, so a sky drawn after them would paint over them.
void GlRenderer::FlushWorld() {
    // What encloses the camera (a sky dome) covers most of the picture behind everything else: drawn
    // after the rest, the depth test turns its hidden pixels away before they are shaded.
    for (const HeldBack& h : m_Enclosing) DrawMeshNow(h.mesh, h.model, h.surface, h.lights);
    m_Enclosing.clear();
    // Once per frame: the screen pass flushes the world again, and a second sky would test every
    // pixel of the screen once more.
    if (!m_SkyDrawn) DrawSky();
    m_SkyDrawn = true;
    FlushTransparent();
    FlushSprites();
}

void GlRenderer::BeginScreen() {
    // Must come before m_ScreenPass is set, because FlushSprites picks its matrix by that flag and
    // would place waiting world sprites in pixels.
    FlushWorld();
    m_ScreenPass = true;
    // Without a depth test, later screen draws cover earlier ones, so call order is the stacking
    // order.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// Takes pixels with y up, so rect.y is the bottom edge. Empty and fully transparent rectangles are
// dropped before they can break the current batch.
void GlRenderer::DrawRect(const Rect& rect, Color color, std::uint32_t texture, Vec4 uv) {
    if (rect.width <= 0 || rect.height <= 0 || color.a <= 0.0f) return;
    UseSpriteState(texture ? SpriteMode::Texture : SpriteMode::Plain, texture);
    PushQuad({rect.x, rect.y, 0}, {rect.xMax(), rect.y, 0}, {rect.xMax(), rect.yMax(), 0},
             {rect.x, rect.yMax(), 0}, color, uv);
}

void GlRenderer::LayOutLine(std::string_view line, float x, float baseline, float scale, Color color,
                            const FontAtlas& font) {
    for (std::size_t i = 0; i < line.size();) {
        const FontAtlas::Glyph& g = font.GlyphFor(FontAtlas::NextCodePoint(line, i));
        // Glyphs without a visible box, such as the space, just move the pen.
        if (g.x1 > g.x0) {
            const float x0 = x + g.x0 * scale, x1 = x + g.x1 * scale;
            const float y0 = baseline + g.y0 * scale, y1 = baseline + g.y1 * scale;
            // The atlas's v runs down the image while y runs up, so v1 goes with the quad's bottom
            // edge and v0 with its top.
            PushQuad({x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}, color, {g.u0, g.v1, g.u1, g.v0});
        }
        x += g.advance * scale;
    }
}

// Lays text out in the box, starting a new line at each '\n' and, with `wrap`, where a line would
// be too wide. The box positions text but does not clip it: a block taller than the box runs past
// its edge. The caller must be in the screen pass for the coordinates to mean pixels.
void GlRenderer::DrawText(std::string_view text, const Rect& box, float pixelHeight, Color color, bool bold,
                          TextAlign align, TextVAlign valign, bool wrap) {
    if (text.empty() || pixelHeight <= 0 || color.a <= 0.0f) return;
    const FontAtlas& font = bold ? m_BoldFont : m_Font;
    UseSpriteState(SpriteMode::Font, bold ? m_BoldFontTexture : m_FontTexture);
    const float scale = pixelHeight / FontAtlas::kBakedPixelHeight;
    // Descent is negative, so subtracting it adds: an ascent of 45, a descent of -11 and no gap
    // make 56 baked pixels, or 28 at half scale.
    const float lineHeight = (font.ascent() - font.descent() + font.lineGap()) * scale;

    // Two passes over the same line breaks: count the lines to place the block, then draw them.
    const auto forEachLine = [&](auto&& emit) {
        std::size_t start = 0;
        // The test is <= so that text ending in '\n' still gives its last, empty line, which
        // counts towards the block's height.
        while (start <= text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            std::string_view rest = text.substr(start, end - start);
            while (true) {
                std::size_t cut = rest.size();
                if (wrap && box.width > 0 && font.MeasureLine(rest, pixelHeight) > box.width) {
                    // Break at the last space that fits; a single long word is broken where it overflows.
                    float width = 0;
                    std::size_t lastSpace = std::string_view::npos, i = 0, fits = 0;
                    while (i < rest.size()) {
                        const std::size_t at = i;
                        const std::uint32_t cp = FontAtlas::NextCodePoint(rest, i);
                        width += font.GlyphFor(cp).advance * scale;
                        if (width > box.width) break;
                        if (cp == ' ') lastSpace = at;
                        fits = i;
                    }
                    // If "ab c" of "ab cd" fits, the cut falls at the space and "ab" is emitted,
                    // then "cd". Without a space, a word is cut after the characters that fit. A
                    // space at position 0 is not accepted and the cut is at least 1, because a cut
                    // of 0 would loop forever.
                    cut = lastSpace != std::string_view::npos && lastSpace > 0
                              ? lastSpace
                              : std::max<std::size_t>(fits, 1);
                }
                emit(rest.substr(0, cut));
                if (cut >= rest.size()) break;
                rest = rest.substr(cut);
                while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
                // Spaces left over after a wrapped line do not make a line of their own.
                if (rest.empty()) break;
            }
            start = end + 1;
        }
    };
    int lines = 0;
    forEachLine([&](std::string_view) { ++lines; });
    const float blockHeight = static_cast<float>(lines) * lineHeight;
    float top = box.yMax();
    // For a box from 100 to 160 and a block of 20 the top is 100 + (60 + 20) / 2 = 140, which
    // leaves 20 above and below.
    if (valign == TextVAlign::Middle) top = box.y + (box.height + blockHeight) * 0.5f;
    if (valign == TextVAlign::Bottom) top = box.y + blockHeight;
    float baseline = top - font.ascent() * scale;
    forEachLine([&](std::string_view line) {
        const float w = font.MeasureLine(line, pixelHeight);
        float x = box.x;
        if (align == TextAlign::Center) x = box.x + (box.width - w) * 0.5f;
        if (align == TextAlign::Right) x = box.xMax() - w;
        // Whole pixels keep the glyphs evenly sharp. The running baseline itself is not rounded,
        // so the error does not add up over many lines.
        LayOutLine(line, std::round(x), std::round(baseline), scale, color, font);
        baseline -= lineHeight;
    });
}

// Ends the frame's drawing: the last batch goes out while the pass flag still selects the pixel
// matrix, and the draw count is final only after that.
void GlRenderer::FlushScreen() {
    FlushSprites();
    m_ScreenPass = false;
    m_DrawCallsShown = m_DrawCalls;  // this frame's, read once it is drawn
}

// Returns the GL texture name itself, or 0 if the size is not positive or the data too short; 0
// draws as untextured. A new version replaces the texture object, so use the name from the latest
// call and do not hold on to an older one.
std::uint32_t GlRenderer::UploadTexture(const void* key, std::uint64_t version, int width, int height,
                                        std::span<const std::uint8_t> rgba) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4) return 0;
    auto it = m_TextureIds.find(key);
    if (it != m_TextureIds.end()) {
        GpuTexture& t = m_Textures[it->second];
        t.used = true;
        if (t.version == version) return t.texture;
        glDeleteTextures(1, &t.texture);
        t.texture = MakeTexture(width, height, GL_RGBA, rgba.data(), true);
        t.version = version;
        return t.texture;
    }
    std::size_t slot = 0;
    while (slot < m_Textures.size() && m_Textures[slot].texture != 0) ++slot;
    if (slot == m_Textures.size()) m_Textures.emplace_back();
    m_Textures[slot] = {MakeTexture(width, height, GL_RGBA, rgba.data(), true), version, true};
    m_TextureIds.emplace(key, static_cast<std::uint32_t>(slot));
    return m_Textures[slot].texture;
}

// Copies the drawn frame as RGBA with the top row first. It reads the back buffer, whose contents
// are undefined after a swap, so call it before the window is swapped.
void GlRenderer::ReadPixels(std::vector<std::uint8_t>& rgba) const {
    const std::size_t row = static_cast<std::size_t>(m_Width) * 4;
    rgba.resize(row * static_cast<std::size_t>(m_Height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, m_Width, m_Height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL counts rows from the bottom; images from the top.
    std::vector<std::uint8_t> swap(row);
    // Swaps rows from both ends towards the middle; with an odd height the middle row is already
    // in place.
    for (int y = 0; y < m_Height / 2; ++y) {
        std::uint8_t* a = rgba.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* b = rgba.data() + static_cast<std::size_t>(m_Height - 1 - y) * row;
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    // Blending also changes the stored alpha, so it is set to opaque; otherwise the saved picture
    // could show holes where sprites were drawn.
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
}

}  // namespace hw
