#pragma once
#include <string>
#include <vector>

namespace hw {

class SceneObject;

/// A loaded scene: its root objects in order. The engine keeps one scene for the objects that
/// survive scene changes beside the scenes loaded from files.
class Scene {
public:
    const std::string& name() const { return m_Name; }
    /// Index in the build list, or -1 for scenes loaded from a file outside it.
    int buildIndex() const { return m_BuildIndex; }
    const std::string& path() const { return m_Path; }
    const std::vector<SceneObject*>& roots() const { return m_Roots; }
    bool isSurvivorScene() const { return m_Survivors; }

private:
    friend class Engine;
    std::string m_Name;
    std::string m_Path;
    int m_BuildIndex = -1;
    bool m_Survivors = false;
    std::vector<SceneObject*> m_Roots;
};

}  // namespace hw
