/*
 * Loads a triangle mesh from JSON and hands it to Bullet. LoadFile() reads and parses the text,
 * FromJson() checks it and fills the vertex, index and colour arrays, and bulletShape() builds the
 * collision shape on first use. A loading failure returns null with the reason in `problem`. The
 * index checks made while loading are what let Triangle() and bulletShape() use the arrays without
 * checking again.
 */
#include "platform/physics/CollisionMesh.h"

#include <btBulletCollisionCommon.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace hw {
namespace {

/// Reads a flat array of finite numbers whose length is a multiple of `stride`.
bool ReadFlat(const Json& document, const char* key, std::size_t stride, std::vector<double>& out,
              std::string& problem) {
    const auto it = document.find(key);
    if (it == document.end()) {
        problem = std::string(key) + ": missing";
        return false;
    }
    if (!it->is_array()) {
        problem = std::string(key) + ": expected an array of numbers";
        return false;
    }
    if (it->size() % stride != 0) {
        problem = std::string(key) + ": expected a multiple of " + std::to_string(stride) + " numbers, found " +
                  std::to_string(it->size());
        return false;
    }
    // The caller reuses one buffer for several keys, so the previous key's numbers must go first.
    out.clear();
    out.reserve(it->size());
    for (std::size_t i = 0; i < it->size(); ++i) {
        const Json& v = (*it)[i];
        if (!v.is_number() || !std::isfinite(v.get<double>())) {
            problem = std::string(key) + "[" + std::to_string(i) + "]: expected a finite number";
            return false;
        }
        out.push_back(v.get<double>());
    }
    return true;
}

}  // namespace

CollisionMesh::CollisionMesh() = default;
CollisionMesh::~CollisionMesh() = default;

// Returns false and leaves the corners untouched for a triangle out of range. Triangle 2 reads
// indices 6, 7 and 8.
bool CollisionMesh::Triangle(int triangle, Vec3& a, Vec3& b, Vec3& c) const {
    if (triangle < 0 || triangle >= triangleCount()) return false;
    const std::size_t base = static_cast<std::size_t>(triangle) * 3;
    a = positions[indices[base]];
    b = positions[indices[base + 1]];
    c = positions[indices[base + 2]];
    return true;
}

std::shared_ptr<CollisionMesh> CollisionMesh::FromJson(const Json& document, std::string& problem) {
    if (!document.is_object()) {
        problem = "expected a mesh object";
        return nullptr;
    }
    // A document without a format is read as format 1.
    if (const auto format = document.find("format"); format != document.end() && *format != 1) {
        problem = "format: only format 1 is known";
        return nullptr;
    }
    // Held as doubles so that large indices stay exact; a float loses whole numbers above 2^24.
    std::vector<double> numbers;
    auto mesh = std::make_shared<CollisionMesh>();
    if (!ReadFlat(document, "positions", 3, numbers, problem)) return nullptr;
    for (std::size_t i = 0; i < numbers.size(); i += 3)
        mesh->positions.emplace_back(static_cast<float>(numbers[i]), static_cast<float>(numbers[i + 1]),
                                     static_cast<float>(numbers[i + 2]));

    if (!ReadFlat(document, "indices", 3, numbers, problem)) return nullptr;
    if (numbers.empty()) {
        problem = "indices: the mesh has no triangles";
        return nullptr;
    }
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const double index = numbers[i];
        // Rejects negative, fractional and out-of-range indices. As there is at least one index,
        // passing this also proves that the mesh has a vertex, which bulletShape() needs to take
        // the address of the first.
        if (index < 0 || index != std::floor(index) || index >= static_cast<double>(mesh->positions.size())) {
            // Shows a whole number without a decimal point, 12 and not 12.0. The size limit keeps
            // the cast to long long in range; larger or fractional values are printed as JSON.
            const std::string shown = index == std::floor(index) && std::abs(index) < 1e15
                                          ? std::to_string(static_cast<long long>(index))
                                          : Json(index).dump();
            problem = "indices[" + std::to_string(i) + "]: no vertex " + shown + " (the mesh has " +
                      std::to_string(mesh->positions.size()) + " vertices)";
            return nullptr;
        }
        mesh->indices.push_back(static_cast<std::uint32_t>(index));
    }

    // Colours are optional, but when present they must cover the vertices exactly: 8 vertices need
    // 32 numbers.
    if (document.contains("colors")) {
        if (!ReadFlat(document, "colors", 4, numbers, problem)) return nullptr;
        if (numbers.size() != mesh->positions.size() * 4) {
            problem = "colors: expected 4 numbers per vertex (" + std::to_string(mesh->positions.size() * 4) +
                      "), found " + std::to_string(numbers.size());
            return nullptr;
        }
        for (std::size_t i = 0; i < numbers.size(); i += 4)
            mesh->colors.push_back({static_cast<float>(numbers[i]), static_cast<float>(numbers[i + 1]),
                                    static_cast<float>(numbers[i + 2]), static_cast<float>(numbers[i + 3])});
    }
    return mesh;
}

std::shared_ptr<CollisionMesh> CollisionMesh::LoadFile(const std::string& path, const std::string& displayName,
                                                       std::string& problem) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problem = "cannot read mesh \"" + displayName + "\"";
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // With exceptions turned off, a syntax error comes back as a discarded value, tested next.
    const Json document = Json::parse(text.str(), nullptr, false);
    if (document.is_discarded()) {
        problem = "mesh \"" + displayName + "\" is not valid JSON";
        return nullptr;
    }
    // Collects the inner reason apart, so the mesh's display name can be put in front of it.
    std::string what;
    auto mesh = FromJson(document, what);
    if (!mesh) problem = "mesh \"" + displayName + "\": " + what;
    return mesh;
}

// Builds the shape on the first call and returns the same one afterwards. Bullet keeps pointers
// into `positions` and `indices` instead of copying them, so neither vector may be resized once
// this has run, and the mesh must outlive the shapes that use it.
btBvhTriangleMeshShape& CollisionMesh::bulletShape() const {
    if (!m_Shape) {
        // Bullet steps through the vertices as raw floats, so padding inside Vec3 would shift the
        // coordinates it reads.
        static_assert(sizeof(Vec3) == 3 * sizeof(float), "positions are tightly packed floats");
        m_Triangles = std::make_unique<btTriangleIndexVertexArray>(
            triangleCount(), reinterpret_cast<int*>(const_cast<std::uint32_t*>(indices.data())),
            static_cast<int>(3 * sizeof(std::uint32_t)), static_cast<int>(positions.size()),
            const_cast<float*>(&positions[0].x), static_cast<int>(sizeof(Vec3)));
        // m_Triangles must live as long as this shape, which refers to it for its vertices. The
        // flag asks for a quantized, more compact bounding tree.
        m_Shape = std::make_unique<btBvhTriangleMeshShape>(m_Triangles.get(), true);
    }
    return *m_Shape;
}

}  // namespace hw
