/*
 * Builds triangle meshes, either as generated shapes or from JSON, and derives their normals and
 * bounds. The shape builders append vertices and indices, and CreatePrimitive then computes the
 * bounds; FromJson reads the arrays, validates them, fills in absent normals and computes the
 * bounds last. Generated triangles are wound so that the cross product of the two edges leaving
 * the first corner points to the front, the same rule RecalculateNormals uses. Code that edits the
 * arrays directly must recalculate the bounds afterwards, which also bumps the change stamp.
 */
#include "platform/render/Mesh.h"

#include <cmath>
#include <filesystem>
#include <numbers>

#include "platform/render/AssetFile.h"

namespace hw {
namespace {

constexpr int kRoundSegments = 24;
constexpr int kSphereRings = 16;
constexpr int kCapsuleRingsPerCap = 8;
constexpr int kPlaneCells = 10;
constexpr float kPlaneSize = 10.0f;

/// Adds quad a-b-c-d (a → b along one edge, d → c along the other) as two front faces.
void AddQuad(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    m.triangles.insert(m.triangles.end(), {a, c, b, a, d, c});
}

void AddVertex(Mesh& m, Vec3 position, Vec3 normal, Vec2 uv) {
    m.positions.push_back(position);
    m.normals.push_back(normal);
    m.uvs.push_back(uv);
}

// Each face gets its own four vertices, 24 in all, because a corner shared by three faces could
// not hold three different flat normals.
void BuildBox(Mesh& m) {
    struct Face {
        Vec3 n, u, v;  // cross(v, u) == n
    };
    const Face faces[] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {-1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const Face& f : faces) {
        const auto base = static_cast<std::uint32_t>(m.positions.size());
        // Halving gives a cube of side 1 around the origin: the first vertex of the +x face lands
        // at (0.5, −0.5, −0.5).
        const Vec3 c = f.n * 0.5f, u = f.u * 0.5f, v = f.v * 0.5f;
        AddVertex(m, c - u - v, f.n, {0, 0});
        AddVertex(m, c - u + v, f.n, {0, 1});
        AddVertex(m, c + u + v, f.n, {1, 1});
        AddVertex(m, c + u - v, f.n, {1, 0});
        // The first edge runs along v and the next along u, so cross(v, u) == n makes the front
        // face outwards. A changed face entry must keep that relation or it will show its back.
        m.triangles.insert(m.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

/// Latitude rings from the bottom pole to the top one; each ring may sit at its own height offset
/// (the capsule's two caps). Quads touching a pole drop their degenerate half.
struct Ring {
    float latitude;  // radians, −π/2 … π/2
    float yOffset;
};

// Expects the first and last rings to be poles, since the end bands get only one triangle per
// segment. `uvHeight` is the full height of the shape, so the v coordinate runs from 0 at the
// bottom to 1 at the top.
void BuildRings(Mesh& m, const std::vector<Ring>& rings, float radius, float uvHeight) {
    const std::uint32_t perRing = kRoundSegments + 1;  // the seam is doubled for its UVs
    for (const Ring& r : rings) {
        for (int s = 0; s <= kRoundSegments; ++s) {
            const float phi = 2.0f * std::numbers::pi_v<float> * static_cast<float>(s) / kRoundSegments;
            const Vec3 n{std::cos(r.latitude) * std::sin(phi), std::sin(r.latitude),
                         std::cos(r.latitude) * std::cos(phi)};
            const Vec3 p = n * radius + Vec3(0, r.yOffset, 0);
            AddVertex(m, p, n, {static_cast<float>(s) / kRoundSegments, p.y / uvHeight + 0.5f});
        }
    }
    for (std::uint32_t r = 0; r + 1 < rings.size(); ++r) {
        const bool bottomPole = r == 0;
        const bool topPole = r + 2 == rings.size();
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(kRoundSegments); ++s) {
            const std::uint32_t a = r * perRing + s, b = (r + 1) * perRing + s;
            const std::uint32_t c = b + 1, d = a + 1;
            // At the top pole b and c are the same point, and at the bottom pole a and d are, so a
            // triangle using both would have no area. The sphere's 16 bands of 24 segments thus
            // give 768 − 48 = 720 triangles.
            if (!topPole) m.triangles.insert(m.triangles.end(), {a, c, b});
            if (!bottomPole) m.triangles.insert(m.triangles.end(), {a, d, c});
        }
    }
}

void BuildSphere(Mesh& m) {
    std::vector<Ring> rings;
    // Ring 0 is at latitude −π/2, ring 8 at the equator and ring 16 at π/2.
    for (int r = 0; r <= kSphereRings; ++r)
        rings.push_back({std::numbers::pi_v<float> * (static_cast<float>(r) / kSphereRings - 0.5f), 0.0f});
    BuildRings(m, rings, 0.5f, 1.0f);
}

void BuildCapsule(Mesh& m) {
    std::vector<Ring> rings;
    const float half = std::numbers::pi_v<float> * 0.5f;
    for (int r = 0; r <= kCapsuleRingsPerCap; ++r)
        rings.push_back({-half + half * static_cast<float>(r) / kCapsuleRingsPerCap, -0.5f});
    // This cap starts at latitude 0 again, where the lower one ended, but 1 unit higher. The band
    // between the two equators forms the straight wall, and the whole capsule is 2 units high.
    for (int r = 0; r <= kCapsuleRingsPerCap; ++r)
        rings.push_back({half * static_cast<float>(r) / kCapsuleRingsPerCap, 0.5f});
    BuildRings(m, rings, 0.5f, 2.0f);
}

void BuildCylinder(Mesh& m) {
    const std::uint32_t perRing = kRoundSegments + 1;
    for (float y : {-1.0f, 1.0f})
        for (int s = 0; s <= kRoundSegments; ++s) {
            const float phi = 2.0f * std::numbers::pi_v<float> * static_cast<float>(s) / kRoundSegments;
            const Vec3 n{std::sin(phi), 0.0f, std::cos(phi)};
            AddVertex(m, n * 0.5f + Vec3(0, y, 0), n,
                      {static_cast<float>(s) / kRoundSegments, y * 0.5f + 0.5f});
        }
    // The bottom circle holds vertices 0 to 24 and the top one 25 to 49, so perRing + s lies
    // straight above s.
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(kRoundSegments); ++s)
        AddQuad(m, s, perRing + s, perRing + s + 1, s + 1);
    for (float y : {-1.0f, 1.0f}) {
        const Vec3 n{0.0f, y, 0.0f};
        const auto centre = static_cast<std::uint32_t>(m.positions.size());
        // The caps repeat the rim positions as new vertices because their normals point along y,
        // not outwards as on the side.
        AddVertex(m, {0, y, 0}, n, {0.5f, 0.5f});
        for (int s = 0; s <= kRoundSegments; ++s) {
            const float phi = 2.0f * std::numbers::pi_v<float> * static_cast<float>(s) / kRoundSegments;
            const Vec2 rim{std::sin(phi), std::cos(phi)};
            AddVertex(m, {rim.x * 0.5f, y, rim.y * 0.5f}, n, rim * 0.5f + Vec2(0.5f));
        }
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(kRoundSegments); ++s) {
            const std::uint32_t r0 = centre + 1 + s, r1 = r0 + 1;
            // Seen from below, the rim runs the other way round, so the bottom cap swaps two
            // corners to keep its front facing down.
            if (y > 0)
                m.triangles.insert(m.triangles.end(), {centre, r0, r1});
            else
                m.triangles.insert(m.triangles.end(), {centre, r1, r0});
        }
    }
}

void BuildPlane(Mesh& m) {
    const std::uint32_t perRow = kPlaneCells + 1;
    for (int i = 0; i <= kPlaneCells; ++i)
        for (int j = 0; j <= kPlaneCells; ++j) {
            const float u = static_cast<float>(i) / kPlaneCells, v = static_cast<float>(j) / kPlaneCells;
            AddVertex(m, {(u - 0.5f) * kPlaneSize, 0.0f, (v - 0.5f) * kPlaneSize}, {0, 1, 0}, {u, v});
        }
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(kPlaneCells); ++i)
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(kPlaneCells); ++j) {
            // i steps along x and j along z, so a + 1 is the next vertex in z and a + 11 the next
            // in x. The 11 × 11 vertices make 200 triangles.
            const std::uint32_t a = i * perRow + j, b = a + 1, c = b + perRow, d = a + perRow;
            m.triangles.insert(m.triangles.end(), {a, b, c, a, c, d});
        }
}

bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

void Mesh::RecalculateBounds() {
    m_Changes.Bump();
    if (positions.empty()) {
        m_Bounds = Bounds();
        return;
    }
    Vec3 lo = positions.front(), hi = positions.front();
    for (const Vec3& p : positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    m_Bounds = Bounds::FromMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
    m_Changes.Bump();
    normals.assign(positions.size(), Vec3(0.0f));
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const std::uint32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        // Skips a triangle with an index out of range, so arrays that have not been through
        // Validate cause no stray reads here.
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
        // The cross product's length is twice the triangle's area, so adding it unnormalised makes
        // larger faces count for more at a shared vertex.
        const Vec3 face = Cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    for (Vec3& n : normals) n = Normalized(n);
}

std::array<std::uint32_t, 3> Mesh::Triangle(int index) const {
    // The negative test must come before the cast, which would turn −1 into a huge number. With 6
    // indices, index 1 needs entry 5 and passes, while index 2 needs entry 8 and gives {0, 0, 0}.
    if (index < 0 || static_cast<std::size_t>(index) * 3 + 2 >= triangles.size()) return {0, 0, 0};
    const std::size_t i = static_cast<std::size_t>(index) * 3;
    return {triangles[i], triangles[i + 1], triangles[i + 2]};
}

Color Mesh::ColorAt(std::uint32_t vertex) const {
    return vertex < colors.size() ? colors[vertex] : Color::White();
}

std::string Mesh::Validate() const {
    const std::size_t n = positions.size();
    auto perVertex = [n](std::size_t count, const char* what) -> std::string {
        // An optional array may be empty or match the positions one for one; any other length is
        // reported.
        if (count == 0 || count == n) return "";
        return std::string(what) + " has " + std::to_string(count) + " entries for " + std::to_string(n) +
               " positions";
    };
    for (const std::string& p : {perVertex(normals.size(), "normals"), perVertex(colors.size(), "colors"),
                                 perVertex(uvs.size(), "uvs")})
        if (!p.empty()) return p;
    if (triangles.size() % 3 != 0)
        return "triangles has " + std::to_string(triangles.size()) + " indices, not a multiple of 3";
    for (std::size_t i = 0; i < triangles.size(); ++i)
        if (triangles[i] >= n)
            return "triangles[" + std::to_string(i) + "] is " + std::to_string(triangles[i]) +
                   " but there are " + std::to_string(n) + " positions";
    for (std::size_t i = 0; i < n; ++i)
        if (!Finite(positions[i])) return "positions[" + std::to_string(i) + "] is not finite";
    return "";
}

std::shared_ptr<Mesh> Mesh::CreatePrimitive(PrimitiveShape shape) {
    auto mesh = std::make_shared<Mesh>();
    switch (shape) {
        case PrimitiveShape::Box:
            BuildBox(*mesh);
            mesh->name = "Box";
            break;
        case PrimitiveShape::Sphere:
            BuildSphere(*mesh);
            mesh->name = "Sphere";
            break;
        case PrimitiveShape::Capsule:
            BuildCapsule(*mesh);
            mesh->name = "Capsule";
            break;
        case PrimitiveShape::Cylinder:
            BuildCylinder(*mesh);
            mesh->name = "Cylinder";
            break;
        case PrimitiveShape::Plane:
            BuildPlane(*mesh);
            mesh->name = "Plane";
            break;
    }
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> Mesh::FromJson(const Json& document, const std::string& source, std::string& problem) {
    static const char* const kKeys[] = {"format", "name", "positions", "normals",
                                        "colors", "uvs",  "triangles"};
    LoadContext ctx(source, "");
    ctx.SetObjectPath("mesh");
    for (const auto& [key, value] : document.items()) {
        bool known = false;
        for (const char* k : kKeys) known = known || key == k;
        // Unknown keys are errors, so a misspelt optional key such as "normal" fails the load and
        // is not silently ignored.
        if (!known) ctx.Error(key, "unknown key");
    }
    auto mesh = std::make_shared<Mesh>();
    if (document.contains("name")) FieldTraits<std::string>::Read(document["name"], mesh->name, ctx, "name");
    if (!document.contains("positions") || !document.contains("triangles"))
        ctx.Error("", "a mesh needs \"positions\" and \"triangles\"");
    else {
        FieldTraits<std::vector<Vec3>>::Read(document["positions"], mesh->positions, ctx, "positions");
        FieldTraits<std::vector<std::uint32_t>>::Read(document["triangles"], mesh->triangles, ctx,
                                                      "triangles");
    }
    if (document.contains("normals"))
        FieldTraits<std::vector<Vec3>>::Read(document["normals"], mesh->normals, ctx, "normals");
    if (document.contains("colors"))
        FieldTraits<std::vector<Color>>::Read(document["colors"], mesh->colors, ctx, "colors");
    if (document.contains("uvs"))
        FieldTraits<std::vector<Vec2>>::Read(document["uvs"], mesh->uvs, ctx, "uvs");
    if (ctx.failed()) {
        problem = AssetFile::JoinErrors(ctx);
        return nullptr;
    }
    // Runs before the normals and bounds are derived, so those steps work on in-range indices and
    // finite positions.
    if (std::string invalid = mesh->Validate(); !invalid.empty()) {
        problem = source + ": mesh: " + invalid;
        return nullptr;
    }
    // Normals supplied by the file are kept as they are, even if they differ from what the
    // triangles would give.
    if (mesh->normals.empty()) mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> Mesh::LoadFile(const std::string& path, std::string& problem) {
    Json document;
    if (!AssetFile::ReadJson(path, document, problem)) return nullptr;
    auto mesh = FromJson(document, path, problem);
    if (!mesh) return nullptr;
    if (mesh->name.empty()) mesh->name = std::filesystem::path(path).stem().string();
    return mesh;
}

std::shared_ptr<Mesh> AssetLoader<Mesh>::Load(const std::string& resolvedPath,
                                              const std::string& authoredPath, std::string& problem) {
    const std::string prefix = Mesh::kPrimitivePrefix;
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // path begins with the prefix. What follows must equal a shape name exactly, including case,
    // and such a path is not opened as a file.
    if (authoredPath.rfind(prefix, 0) == 0) {
        const std::string shapeName = authoredPath.substr(prefix.size());
        for (const auto& e : EnumNames<PrimitiveShape>::entries)
            if (shapeName == e.name) return Mesh::CreatePrimitive(e.value);
        problem =
            "unknown primitive \"" + shapeName + "\" (expected Box, Sphere, Capsule, Cylinder or Plane)";
        return nullptr;
    }
    return Mesh::LoadFile(resolvedPath, problem);
}

}  // namespace hw
