#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/FieldTraits.h"
#include "platform/math/Bounds.h"
#include "platform/math/Color.h"
#include "platform/math/Math.h"
#include "platform/render/ChangeStamp.h"

namespace hw {

/// The engine's built-in shapes, sized as content authors expect: a unit box, a sphere of diameter 1,
/// a capsule and a cylinder of diameter 1 and height 2 along y, and a 10 × 10 ground plane facing up.
enum class PrimitiveShape : std::uint8_t { Box, Sphere, Capsule, Cylinder, Plane };

HW_ENUM_NAMES(PrimitiveShape, {"Box", PrimitiveShape::Box}, {"Sphere", PrimitiveShape::Sphere},
              {"Capsule", PrimitiveShape::Capsule}, {"Cylinder", PrimitiveShape::Cylinder},
              {"Plane", PrimitiveShape::Plane});

/// Triangle geometry kept on the CPU: the desktop runner uploads it, the physics layer builds mesh
/// colliders from it and game code reads corners and vertex colours by triangle index.
///
/// Triangles list three vertex indices each, wound so that cross(b − a, c − a) points out of the
/// front face (clockwise seen from the front in our left-handed world). `normals`, `colors` and
/// `uvs` are either empty or hold one entry per position. Whoever edits the arrays calls
/// RecalculateBounds (and RecalculateNormals if wanted) afterwards, or MarkChanged when the bounds
/// stay: each of them moves the change count, which tells renderers to upload the mesh again.
class Mesh {
public:
    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Color> colors;
    std::vector<Vec2> uvs;
    std::vector<std::uint32_t> triangles;

    int vertexCount() const { return static_cast<int>(positions.size()); }
    int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
    /// The box around the positions, in the mesh's own space.
    const Bounds& bounds() const { return m_Bounds; }
    void RecalculateBounds();
    /// Smooth normals: each vertex gets the normalised sum of its triangles' face normals.
    void RecalculateNormals();
    void MarkChanged() { m_Changes.Bump(); }
    /// Changes whenever the arrays are declared edited; unique across every mesh of the process.
    std::uint64_t changeCount() const { return m_Changes.value(); }

    /// The vertex indices of triangle `index` (as a raycast reports it); zeros when out of range.
    std::array<std::uint32_t, 3> Triangle(int index) const;
    /// A vertex's colour; white when the mesh has no colours (so ground without colours counts as
    /// "no dust" for the footstep effect) or the index is out of range.
    Color ColorAt(std::uint32_t vertex) const;
    bool hasColors() const { return !colors.empty(); }

    /// "" when the arrays agree with each other and every index is in range and every number is
    /// finite; otherwise what is wrong.
    std::string Validate() const;

    /// A fresh mesh of a built-in shape, with normals, UVs and bounds.
    static std::shared_ptr<Mesh> CreatePrimitive(PrimitiveShape shape);
    /// Reads a mesh file (docs/render-data.md); nullptr with `problem` set when it is unusable.
    static std::shared_ptr<Mesh> LoadFile(const std::string& path, std::string& problem);
    /// `source` names the document in messages.
    static std::shared_ptr<Mesh> FromJson(const Json& document, const std::string& source,
                                          std::string& problem);

    /// Authored asset paths of the form "primitive:Box" name a built-in shape instead of a file.
    static constexpr const char* kPrimitivePrefix = "primitive:";

private:
    Bounds m_Bounds;
    ChangeStamp m_Changes;
};

template <>
struct AssetLoader<Mesh> {
    static std::shared_ptr<Mesh> Load(const std::string& resolvedPath, const std::string& authoredPath,
                                      std::string& problem);
};

}  // namespace hw
