#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/math/Math.h"

namespace hw {

class Engine;

struct BuildScene {
    std::string name;
    std::string file;  // relative to the content root
    std::vector<std::string> aliases;
};

/// content/project.json: the build list, layer names and collision matrix, tags, gravity, the
/// physics step and the quality levels. An engine without content uses the defaults.
class ProjectSettings final : public EngineSystem {
public:
    ProjectSettings();
    /// The engine's settings: loads the engine's content root (none: the defaults), makes them
    /// current and sets the engine's physics step.
    explicit ProjectSettings(Engine& engine);

    /// The current engine's settings.
    static ProjectSettings& Current();

    std::string contentRoot;
    std::vector<BuildScene> scenes;
    std::array<std::string, 32> layers{};
    std::vector<std::pair<std::string, std::string>> ignoredLayerPairs;  // layers that do not collide
    std::vector<std::string> tags{"Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player", "GameController"};
    Vec3 gravity{0.0f, -9.81f, 0.0f};
    float fixedTimestep = 0.02f;
    std::vector<std::string> qualityLevels{"Low", "Medium", "High"};
    int defaultQualityLevel = 2;

    /// Reads `<contentRoot>/project.json`; every problem goes to `errors` as "file: field: problem".
    bool Load(const std::string& root);
    /// Makes the layer names and the collision matrix current.
    void Apply() const;
    const std::vector<std::string>& errors() const { return m_Errors; }

    /// The build index of a scene by name or alias, or -1.
    int IndexOf(const std::string& nameOrAlias) const;
    /// As IndexOf, but when nothing matches exactly, a name or alias equal to `nameOrAlias` ignoring
    /// ASCII case matches too, provided it picks out one scene. -1 otherwise; when several scenes
    /// match that way, `ambiguous` (if given) receives their names in build order.
    int IndexOfIgnoringCase(const std::string& nameOrAlias, std::vector<std::string>* ambiguous = nullptr) const;
    bool HasTag(const std::string& tag) const;

private:
    std::vector<std::string> m_Errors;
};

}  // namespace hw
