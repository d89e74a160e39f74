/*
 * Shares one Bullet triangle shape among the colliders of a mesh by counting users. Acquire
 * returns an existing entry or validates, copies and builds a new one; Release counts down and
 * erases the entry at zero.
 */
#include "platform/physics/MeshShapeCache.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

#include "platform/render/Mesh.h"

namespace hw {

// Member order matters: the shape points into triangles, which points into the arrays, and members
// are destroyed in reverse, so each user goes before what it uses. Entries are held by pointer, so
// they stay put when the list grows.
struct MeshShapeCache::Entry {
    std::weak_ptr<Mesh> mesh;
    const Mesh* key = nullptr;
    std::vector<Vec3> positions;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> triangles;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
    int users = 0;
};

MeshShapeCache::MeshShapeCache() = default;
MeshShapeCache::~MeshShapeCache() = default;

btBvhTriangleMeshShape* MeshShapeCache::Acquire(const std::shared_ptr<Mesh>& mesh, std::string& problem) {
    for (const auto& entry : m_Entries)
        // The weak handle tells a live mesh from a new one that happens to reuse a freed one's address.
        if (entry->key == mesh.get() && entry->mesh.lock() == mesh) {
            ++entry->users;
            return entry->shape.get();
        }
    problem = mesh->Validate();
    // An empty mesh is refused here, before the address of the first position is taken below.
    if (problem.empty() && mesh->triangleCount() == 0) problem = "it has no triangles";
    if (!problem.empty()) return nullptr;
    auto entry = std::make_unique<Entry>();
    entry->mesh = mesh;
    entry->key = mesh.get();
    entry->positions = mesh->positions;
    // Copied as int, the index type Bullet assumes here, with three to a triangle.
    entry->indices.assign(mesh->triangles.begin(), mesh->triangles.end());
    static_assert(sizeof(Vec3) == 3 * sizeof(float), "positions are tightly packed floats");
    entry->triangles = std::make_unique<btTriangleIndexVertexArray>(
        mesh->triangleCount(), entry->indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(entry->positions.size()), &entry->positions[0].x, static_cast<int>(sizeof(Vec3)));
    entry->shape = std::make_unique<btBvhTriangleMeshShape>(entry->triangles.get(), true);
    entry->users = 1;
    m_Entries.push_back(std::move(entry));
    return m_Entries.back()->shape.get();
}

void MeshShapeCache::Release(const Mesh* mesh) {
    const auto it =
        std::find_if(m_Entries.begin(), m_Entries.end(), [&](const auto& e) { return e->key == mesh; });
    if (it == m_Entries.end() || --(*it)->users > 0) return;
    m_Entries.erase(it);
}

}  // namespace hw
