#include "platform/navigation/NavigationMesh.h"

#include <filesystem>
#include <map>

#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/navigation/NavMeshBuilder.h"
#include "platform/navigation/NavigationSystem.h"

namespace hw {
namespace {
// Meshes by scene file and settings, for the rest of the run: scenes are not edited while the game
// runs, so the same file gives the same mesh.
std::map<std::string, std::shared_ptr<NavMeshData>>& Cache() {
    static std::map<std::string, std::shared_ptr<NavMeshData>> cache;
    return cache;
}
int s_BuildCount = 0;
}  // namespace

int NavigationMesh::buildCount() { return s_BuildCount; }
void NavigationMesh::ClearCache() { Cache().clear(); }

void NavigationMesh::Describe(TypeBuilder<NavigationMesh>& type) {
    type.Field("layers", &NavigationMesh::layers)
        .Field("agentRadius", &NavigationMesh::agentRadius)
        .Field("agentHeight", &NavigationMesh::agentHeight)
        .Field("agentClimb", &NavigationMesh::agentClimb)
        .Field("agentSlope", &NavigationMesh::agentSlope)
        .Field("cellSize", &NavigationMesh::cellSize)
        .Field("cellHeight", &NavigationMesh::cellHeight);
    type.State("polygons", [](const NavigationMesh& n) { return n.m_Data ? n.m_Data->polygonCount() : 0; });
    type.State("built", [](const NavigationMesh& n) { return n.m_Built; });
}

NavMeshBuildSettings NavigationMesh::Settings() const {
    NavMeshBuildSettings s;
    s.agentRadius = agentRadius;
    s.agentHeight = agentHeight;
    s.agentClimb = agentClimb;
    s.agentSlope = agentSlope;
    s.cellSize = cellSize;
    s.cellHeight = cellHeight;
    s.layerMask = layers.value;
    return s;
}

void NavigationMesh::OnCreate() {
    const NavMeshBuildSettings settings = Settings();
    Scene* scene = sceneObject().scene();
    const std::string file = scene ? scene->path() : std::string();
    // Only scenes read from a file are cached (documents built from text have no file to name), keyed
    // by the file's time as well, so an edited file between two loads is built again.
    std::string key;
    std::error_code ec;
    if (!file.empty() && std::filesystem::is_regular_file(file, ec)) {
        const auto stamp = std::filesystem::last_write_time(file, ec).time_since_epoch().count();
        key = file + "|" + std::to_string(stamp) + "|" + settings.Key();
    }
    if (!key.empty()) {
        auto it = Cache().find(key);
        if (it != Cache().end()) {
            m_Data = it->second;
            return;
        }
    }
    NavMeshBuilder builder;
    if (scene) builder.Collect(scene->roots(), settings.layerMask);
    std::string error;
    m_Data = builder.Build(settings, error);
    if (!m_Data) {
        Log::Error("NavigationMesh on " + sceneObject().path() + ": no mesh: " + error, this);
        return;
    }
    m_Built = true;
    ++s_BuildCount;
    if (!key.empty()) Cache()[key] = m_Data;
}

void NavigationMesh::OnActivate() {
    if (m_Data) NavigationSystem::Current().SetMesh(*this, m_Data);
}

void NavigationMesh::OnDeactivate() { NavigationSystem::Current().ClearMesh(*this); }

}  // namespace hw
