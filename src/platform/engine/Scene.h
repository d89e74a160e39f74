#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace hw {

class SceneObject;

/// A loaded scene: its root objects in order. The engine keeps one scene for the objects that
/// survive scene changes beside the scenes loaded from files.
///
/// Roots are kept in a vector in which each root knows its own slot (`Transform`), so adding,
/// removing and re-parenting a root costs O(1): a root removed from the middle leaves a hole (null),
/// one removed from the end shrinks the vector. Holes never reorder the roots; they are squeezed out
/// (in order, renumbering the slots) once they outnumber the roots, and when a root is moved to
/// another sibling index. Reads never squeeze, so a walk over the roots may read sibling indices
/// freely; re-parenting or moving roots during a walk may make it skip some.
class Scene {
public:
    const std::string& name() const { return m_Name; }
    /// Index in the build list, or -1 for scenes loaded from a file outside it.
    int buildIndex() const { return m_BuildIndex; }
    const std::string& path() const { return m_Path; }
    /// A copy of the roots in order.
    std::vector<SceneObject*> roots() const;
    std::size_t rootCount() const { return m_Roots.size() - m_Holes; }
    bool isSurvivorScene() const { return m_Survivors; }

private:
    friend class Engine;
    /// Drops the holes, keeping the order, and renumbers the slots (Engine.cpp).
    void Compact();

    std::string m_Name;
    std::string m_Path;
    int m_BuildIndex = -1;
    bool m_Survivors = false;
    std::vector<SceneObject*> m_Roots;  // in order; null where a root was removed
    std::size_t m_Holes = 0;
};

}  // namespace hw
