/*
 * Turns the colliders of a scene tree into a Detour navigation mesh that path queries can run on.
 * Collection walks the active objects and appends world-space triangles to one growing vertex and
 * index list, with boxes standing in for spheres and capsules. The build step then runs that list
 * through Recast's stages (height field, regions, contours, polygons) and packs the outcome into a
 * single Detour tile. Collect first, then build: an empty list is an error, and neither step
 * clears the list, so further collecting adds to it.
 */
#include "platform/navigation/NavMeshBuilder.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/CharacterCapsule.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Mesh.h"

namespace hw {

// Settings that print alike share a key. %g keeps six significant digits, so a radius of 0.5 gives
// "r0.5", and the layer mask is written in hex.
std::string NavMeshBuildSettings::Key() const {
    char text[160];
    std::snprintf(text, sizeof text, "r%g h%g c%g s%g cs%g ch%g m%x", agentRadius, agentHeight, agentClimb,
                  agentSlope, cellSize, cellHeight, layerMask);
    return text;
}

// Freeing the mesh also releases its tile buffer, which was handed over with DT_TILE_FREE_DATA.
NavMeshData::~NavMeshData() {
    if (m_Mesh) dtFreeNavMesh(m_Mesh);
}

void NavMeshBuilder::Collect(const std::vector<SceneObject*>& roots, std::uint32_t layerMask) {
    for (SceneObject* root : roots)
        if (root) CollectObject(*root, layerMask, false);
}

// Depth-first walk. An inactive object ends the walk for its whole subtree, while underBody is
// passed down so that everything below a rigid body stays out of the static mesh.
void NavMeshBuilder::CollectObject(SceneObject& object, std::uint32_t layerMask, bool underBody) {
    if (!object.activeSelf()) return;
    underBody = underBody || object.GetComponent<RigidBody>() != nullptr;
    // The shift binds tighter than the &: for layer 3 and mask 0x8, 8 >> 3 leaves bit 0 set and
    // the object counts.
    const bool onLayer = (layerMask >> object.layer() & 1u) != 0;
    if (!underBody && onLayer) {
        const Mat4& toWorld = object.transform().localToWorldMatrix();
        for (Component* c : object.components()) {
            auto* collider = dynamic_cast<Collider*>(c);
            if (!collider || !collider->enabled() || collider->isTrigger) continue;
            // A character capsule is itself a Collider, so without this test characters would be
            // baked in as obstacles where they happen to stand.
            if (dynamic_cast<CharacterCapsule*>(collider)) continue;
            const ColliderShape shape = collider->shape();
            switch (shape.type) {
                case ShapeType::Box:
                    AddBox(toWorld, shape.center, shape.size * 0.5f);
                    break;
                case ShapeType::Sphere:
                    AddBox(toWorld, shape.center, Vec3(shape.radius));
                    break;
                case ShapeType::Capsule: {
                    Vec3 half(shape.radius);
                    // Height is measured end to end, so radius 0.5 and height 2 along y give half
                    // extents (0.5, 1, 0.5). The max keeps a capsule shorter than its diameter as
                    // large as its sphere.
                    half[static_cast<int>(shape.direction)] = std::max(shape.radius, shape.height * 0.5f);
                    AddBox(toWorld, shape.center, half);
                    break;
                }
                case ShapeType::Mesh: {
                    const Mesh* mesh = shape.mesh;
                    if (!mesh) break;
                    for (int t = 0; t < mesh->triangleCount(); ++t) {
                        const std::uint32_t* idx = &mesh->triangles[static_cast<std::size_t>(t) * 3];
                        // A triangle with an index past the vertex array is dropped on its own;
                        // the rest of the mesh is still used.
                        if (idx[0] >= mesh->positions.size() || idx[1] >= mesh->positions.size() ||
                            idx[2] >= mesh->positions.size())
                            continue;
                        AddTriangle(TransformPoint(toWorld, mesh->positions[idx[0]]),
                                    TransformPoint(toWorld, mesh->positions[idx[1]]),
                                    TransformPoint(toWorld, mesh->positions[idx[2]]));
                    }
                    break;
                }
            }
        }
    }
    // Children are visited even when this object added nothing, because an object on an excluded
    // layer may have children on an included one.
    Transform& t = object.transform();
    for (int i = 0; i < t.childCount(); ++i)
        CollectObject(t.GetChild(i)->sceneObject(), layerMask, underBody);
}

// Vertices are not shared between triangles. The list is flat floats, so with 36 floats stored the
// next index is 12, and the triangle becomes 12, 13, 14.
void NavMeshBuilder::AddTriangle(Vec3 a, Vec3 b, Vec3 c) {
    const int base = static_cast<int>(m_Vertices.size() / 3);
    for (Vec3 v : {a, b, c}) {
        m_Vertices.push_back(v.x);
        m_Vertices.push_back(v.y);
        m_Vertices.push_back(v.z);
    }
    m_Triangles.push_back(base);
    m_Triangles.push_back(base + 1);
    m_Triangles.push_back(base + 2);
}

// Bits 0, 1 and 2 of a corner's number pick the + side in x, y and z, so corner 5 is (+x, -y, +z).
// Corners are transformed one by one, which carries rotation and uneven scale into the triangles.
void NavMeshBuilder::AddBox(const Mat4& toWorld, Vec3 center, Vec3 half) {
    Vec3 corner[8];
    for (int i = 0; i < 8; ++i) {
        const Vec3 local =
            center + Vec3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z);
        corner[i] = TransformPoint(toWorld, local);
    }
    const Vec3 middle = TransformPoint(toWorld, center);
    // Each face by its four corners in order round the face; the winding is chosen so that the
    // triangle's cross product points out of the box, which is what Recast reads as "up" for a top.
    static constexpr int kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                         {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : kFaces) {
        Vec3 a = corner[f[0]], b = corner[f[1]], c = corner[f[2]], d = corner[f[3]];
        const Vec3 faceCentre = (a + b + c + d) * 0.25f;
        // The table already winds outwards for an ordinary transform. A mirroring scale reverses
        // that, and swapping b and d turns the face round again while keeping a-c as the diagonal.
        if (glm::dot(glm::cross(b - a, c - a), faceCentre - middle) < 0.0f) std::swap(b, d);
        AddTriangle(a, b, c);
        AddTriangle(a, c, d);
    }
}

// Returns null with error set on failure; on success error is left untouched.
std::shared_ptr<NavMeshData> NavMeshBuilder::Build(const NavMeshBuildSettings& s, std::string& error) {
    const int nverts = static_cast<int>(m_Vertices.size() / 3);
    const int ntris = triangleCount();
    if (ntris == 0) {
        error = "no solid collider to walk on";
        return nullptr;
    }
    rcContext ctx(false);
    rcConfig cfg{};
    cfg.cs = std::max(0.01f, s.cellSize);
    cfg.ch = std::max(0.01f, s.cellHeight);
    cfg.walkableSlopeAngle = s.agentSlope;
    // Recast wants whole cells, rounded here to the cautious side. With ch 0.5, a height of 1.75
    // needs ceil(3.5) = 4 cells, and a climb of 0.75 allows floor(1.5) = 1. The radius rounds up
    // like the height.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    // Six is the most vertices Detour accepts in one polygon, so a larger value would make the
    // tile creation fail.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    // Recast trusts its input: a position beyond the float range, or a grid of no cells or of more
    // cells than memory holds, would crash or exhaust it rather than fail.
    if (!std::all_of(m_Vertices.begin(), m_Vertices.end(), [](float v) { return std::isfinite(v); })) {
        error = "a collider lies beyond the float range";
        return nullptr;
    }
    rcCalcBounds(m_Vertices.data(), nverts, cfg.bmin, cfg.bmax);
    // Half a cell below the geometry, so a floor on a whole cell boundary is not lifted a full cell.
    cfg.bmin[1] -= cfg.ch * 0.5f;
    // Worked out in double before rcCalcGridSize rounds the same quotients to int: 0.4 cells would
    // become 0 and 0.5 becomes 1, hence the + 0.5 in the tests below.
    const double across = (double(cfg.bmax[0]) - cfg.bmin[0]) / cfg.cs;
    const double along = (double(cfg.bmax[2]) - cfg.bmin[2]) / cfg.cs;
    if (across + 0.5 < 1.0 || along + 0.5 < 1.0) {
        error = "the colliders cover no ground (every one is flat across, e.g. scaled to zero)";
        return nullptr;
    }
    if ((across + 0.5) * (along + 0.5) > double(kMaxCells)) {
        char cell[32];
        std::snprintf(cell, sizeof cell, "%g", cfg.cs);
        error = "the colliders span " + std::to_string(static_cast<long long>(across + 0.5)) + " x " +
                std::to_string(static_cast<long long>(along + 0.5)) + " cells of " + cell + " m, more than " +
                std::to_string(kMaxCells) + "; use larger cells";
        return nullptr;
    }
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    // Frees the intermediate Recast objects on every return path. Fields not yet allocated are
    // null, which the free functions accept.
    struct Owned {
        rcHeightfield* hf = nullptr;
        rcCompactHeightfield* chf = nullptr;
        rcContourSet* cset = nullptr;
        rcPolyMesh* pmesh = nullptr;
        rcPolyMeshDetail* dmesh = nullptr;
        ~Owned() {
            rcFreeHeightField(hf);
            rcFreeCompactHeightfield(chf);
            rcFreeContourSet(cset);
            rcFreePolyMesh(pmesh);
            rcFreePolyMeshDetail(dmesh);
        }
    } o;
    o.hf = rcAllocHeightfield();
    if (!o.hf ||
        !rcCreateHeightfield(&ctx, *o.hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        error = "the height field could not be made";
        return nullptr;
    }
    // Must start at zero, Recast's unwalkable area: the marking call only writes the triangles
    // that are flat enough. Steep ones are still rasterised, as obstacles.
    std::vector<unsigned char> areas(static_cast<std::size_t>(ntris), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, m_Vertices.data(), nverts, m_Triangles.data(),
                            ntris, areas.data());
    if (!rcRasterizeTriangles(&ctx, m_Vertices.data(), nverts, m_Triangles.data(), areas.data(), ntris, *o.hf,
                              cfg.walkableClimb)) {
        error = "the triangles could not be rasterised";
        return nullptr;
    }
    // These filters edit the height field's spans, so they must run before the compact field is
    // built from them. The low-hanging pass makes small steps walkable again and would undo the
    // ledge filter if it came after it.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *o.hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *o.hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *o.hf);
    o.chf = rcAllocCompactHeightfield();
    // Each stage needs the one before it, and || stops at the first failure. Eroding by the
    // agent's radius comes before the regions, so the final polygons bound where the agent's
    // centre may go.
    if (!o.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *o.hf, *o.chf) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *o.chf) || !rcBuildDistanceField(&ctx, *o.chf) ||
        !rcBuildRegions(&ctx, *o.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        error = "the walkable regions could not be found";
        return nullptr;
    }
    o.cset = rcAllocContourSet();
    o.pmesh = rcAllocPolyMesh();
    o.dmesh = rcAllocPolyMeshDetail();
    if (!o.cset || !rcBuildContours(&ctx, *o.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *o.cset) ||
        !o.pmesh || !rcBuildPolyMesh(&ctx, *o.cset, cfg.maxVertsPerPoly, *o.pmesh) || !o.dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *o.pmesh, *o.chf, cfg.detailSampleDist, cfg.detailSampleMaxError,
                               *o.dmesh)) {
        error = "the polygons could not be built";
        return nullptr;
    }
    if (o.pmesh->npolys == 0) {
        error = "no surface is walkable for an agent of this size";
        return nullptr;
    }
    // Detour's default query filter passes only polygons with a flag bit set, so a polygon left at
    // 0 could not be found or crossed.
    for (int i = 0; i < o.pmesh->npolys; ++i)
        o.pmesh->flags[i] = o.pmesh->areas[i] == RC_WALKABLE_AREA ? 1 : 0;

    dtNavMeshCreateParams params{};
    params.verts = o.pmesh->verts;
    params.vertCount = o.pmesh->nverts;
    params.polys = o.pmesh->polys;
    params.polyAreas = o.pmesh->areas;
    params.polyFlags = o.pmesh->flags;
    params.polyCount = o.pmesh->npolys;
    params.nvp = o.pmesh->nvp;
    params.detailMeshes = o.dmesh->meshes;
    params.detailVerts = o.dmesh->verts;
    params.detailVertsCount = o.dmesh->nverts;
    params.detailTris = o.dmesh->tris;
    params.detailTriCount = o.dmesh->ntris;
    // These three are in world units, straight from the settings, unlike the cell counts in cfg.
    // The polygon vertices are in cells, and cs and ch below scale them back.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    rcVcopy(params.bmin, o.pmesh->bmin);
    rcVcopy(params.bmax, o.pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
        error = "the Detour mesh data could not be made";
        return nullptr;
    }
    auto result = std::make_shared<NavMeshData>();
    result->m_Mesh = dtAllocNavMesh();
    // On success the mesh owns data. On failure data is still ours to free, and the mesh itself
    // goes with result.
    if (!result->m_Mesh || dtStatusFailed(result->m_Mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        error = "the Detour mesh could not be initialised";
        return nullptr;
    }
    result->m_PolygonCount = o.pmesh->npolys;
    result->m_InputTriangles = ntris;
    result->m_Settings = s;
    return result;
}

}  // namespace hw
