/*
 * Stores placement as local position, rotation and scale, and derives the world values when they
 * are read. A write stores local values and calls MarkDirty, which stamps the transform and flags
 * the cached world values below it as stale; a world read calls UpdateWorld, which refreshes stale
 * ancestors first. World setters convert through the parent into local values, so the cache is
 * never written directly. Reparenting also keeps the engine's roots in step with the parent links
 * and tells the engine about the change last.
 */
#include "platform/engine/Transform.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace hw {

std::uint64_t Transform::changeCount() const {
    // The newest own change along the chain to the root: any ancestor's write (or a reparent, which
    // stamps the child) yields a value never seen before, at the cost of a walk up the hierarchy.
    std::uint64_t newest = m_Stamp;
    // With own stamp 5, parent 9 and grandparent 7 the result is 9; a later write to the
    // grandparent takes a newer stamp than all of these, so the result moves on.
    for (const Transform* t = m_Parent; t; t = t->m_Parent) newest = std::max(newest, t->m_Stamp);
    return newest;
}

void Transform::MarkDirty() {
    // Stamped before the early return below, so a second write to an already dirty transform still
    // changes changeCount().
    m_Stamp = ++s_GlobalChangeCount;
    // World values are only ever cleaned from the root down (UpdateWorld cleans the parent first),
    // so below a dirty transform everything is dirty already: writing to a transform that nobody
    // has read since its last change touches nothing else. Only a clean transform walks its
    // subtree, and a dirty descendant ends that walk too.
    if (m_WorldDirty) return;
    m_WorldDirty = true;
    if (m_Children.empty()) return;
    // The scratch vector belongs to the engine and is reused, so it is cleared first, and nothing
    // called inside the loop may use it too.
    std::vector<Transform*>& stack = Engine::Current().scratchTransforms();
    stack.clear();
    for (Transform* child : m_Children)
        if (!child->m_WorldDirty) stack.push_back(child);
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        t->m_WorldDirty = true;
        for (Transform* child : t->m_Children)
            if (!child->m_WorldDirty) stack.push_back(child);
    }
}

void Transform::UpdateWorld() const {
    if (!m_WorldDirty) return;
    if (m_Parent) {
        // The parent must be current before its rotation, scale and matrix are combined with the
        // local values. The recursion ends at the first clean ancestor or at the root.
        m_Parent->UpdateWorld();
        m_WorldRotation = Normalize(m_Parent->m_WorldRotation * m_LocalRotation);
        m_LossyScale = m_Parent->m_LossyScale * m_LocalScale;
        m_LocalToWorld = m_Parent->m_LocalToWorld * TRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
        // Column 3 of the matrix is its translation, which is this transform's origin in world
        // space.
        m_WorldPosition = Vec3(m_LocalToWorld[3]);
    } else {
        m_WorldRotation = m_LocalRotation;
        m_LossyScale = m_LocalScale;
        m_LocalToWorld = TRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
        m_WorldPosition = m_LocalPosition;
    }
    m_WorldDirty = false;
}

Vec3 Transform::position() const {
    UpdateWorld();
    return m_WorldPosition;
}

Quat Transform::rotation() const {
    UpdateWorld();
    return m_WorldRotation;
}

Vec3 Transform::lossyScale() const {
    UpdateWorld();
    return m_LossyScale;
}

// The reference points at the cache, which a refresh after a later write overwrites; copy the
// matrix to keep an old value.
const Mat4& Transform::localToWorldMatrix() const {
    UpdateWorld();
    return m_LocalToWorld;
}

Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

void Transform::SetPosition(Vec3 position) {
    // Under an unrotated parent at x = 10 with scale 2, world x = 14 is stored as local x = 2.
    m_LocalPosition = m_Parent ? m_Parent->InverseTransformPoint(position) : position;
    MarkDirty();
}

void Transform::SetRotation(Quat rotation) {
    m_LocalRotation = m_Parent ? Normalize(Inverse(m_Parent->rotation()) * rotation) : Normalize(rotation);
    MarkDirty();
}

void Transform::SetPositionAndRotation(Vec3 position, Quat rotation) {
    if (m_Parent) {
        m_LocalPosition = m_Parent->InverseTransformPoint(position);
        m_LocalRotation = Normalize(Inverse(m_Parent->rotation()) * rotation);
    } else {
        m_LocalPosition = position;
        m_LocalRotation = Normalize(rotation);
    }
    MarkDirty();
}

void Transform::SetLocalPosition(Vec3 position) {
    m_LocalPosition = position;
    MarkDirty();
}

void Transform::SetLocalRotation(Quat rotation) {
    m_LocalRotation = Normalize(rotation);
    MarkDirty();
}

void Transform::SetLocalScale(Vec3 scale) {
    m_LocalScale = scale;
    MarkDirty();
}

Vec3 Transform::TransformPoint(Vec3 local) const { return hw::TransformPoint(localToWorldMatrix(), local); }
Vec3 Transform::TransformVector(Vec3 local) const { return hw::TransformVector(localToWorldMatrix(), local); }
Vec3 Transform::InverseTransformPoint(Vec3 world) const { return hw::TransformPoint(worldToLocalMatrix(), world); }
Vec3 Transform::InverseTransformVector(Vec3 world) const {
    return hw::TransformVector(worldToLocalMatrix(), world);
}

void Transform::Translate(Vec3 delta, Space space) {
    // Self space turns delta by the rotation but does not scale it, so an object of scale 2 moves
    // one world unit for a delta of length 1.
    SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(Vec3 eulerDegrees, Space space) {
    const Quat q = Euler(eulerDegrees);
    // Multiplying on the right applies the turn in the object's own axes; multiplying the world
    // rotation on the left applies it about the world axes.
    if (space == Space::Self)
        SetLocalRotation(m_LocalRotation * q);
    else
        SetRotation(q * rotation());
}

void Transform::Rotate(Vec3 axis, float degrees, Space space) {
    if (space == Space::Self)
        SetLocalRotation(m_LocalRotation * AngleAxis(degrees, axis));
    else
        SetRotation(AngleAxis(degrees, axis) * rotation());
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
    const Quat q = AngleAxis(degrees, axis);
    // Both arguments are worked out from the old placement before anything is written. Turning the
    // offset from the pivot keeps the distance to it, and the same q turns the object along.
    SetPositionAndRotation(point + hw::Rotate(q, position() - point), q * rotation());
}

void Transform::LookAt(Vec3 target, Vec3 worldUp) {
    const Vec3 direction = target - position();
    // A target at this very position gives no direction to look in, so the rotation stays as it
    // is.
    if (SqrMagnitude(direction) > 0.0f) SetRotation(LookRotation(direction, worldUp));
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->m_Parent) t = t->m_Parent;
    return *t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) throw MissingReference("child index out of range");
    return m_Children[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    const std::vector<Transform*>* siblings = m_Parent ? &m_Parent->m_Children : nullptr;
    // A parentless transform has no sibling list here; the engine keeps the order of the roots.
    if (!siblings) return Engine::Current().RootSiblingIndex(sceneObject());
    return static_cast<int>(std::find(siblings->begin(), siblings->end(), this) - siblings->begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!m_Parent) {
        Engine::Current().SetRootSiblingIndex(sceneObject(), index);
        return;
    }
    std::vector<Transform*>& siblings = m_Parent->m_Children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    // Clamped after the erase, so the index is the final place: among four siblings the highest is
    // 3, and insertion there appends. Order does not affect world values, so nothing is marked
    // dirty.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// A transform counts as a child of itself, which lets SetParent reject parenting to itself with
// the same test as a cycle.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->m_Parent)
        if (t == &ancestor) return true;
    return false;
}

Transform* Transform::Find(std::string_view nameOrPath) const {
    const Transform* current = this;
    while (!nameOrPath.empty()) {
        const std::size_t slash = nameOrPath.find('/');
        const std::string_view part = nameOrPath.substr(0, slash);
        const Transform* next = nullptr;
        // The first child with a matching name wins and there is no going back: if two children
        // are called "A" and only the second has a "B", "A/B" gives nullptr.
        for (const Transform* child : current->m_Children)
            if (child->sceneObject().name() == part) {
                next = child;
                break;
            }
        if (!next) return nullptr;
        current = next;
        // For "A/B" the first pass matches "A" and leaves "B"; the last part leaves an empty view,
        // which ends the loop.
        nameOrPath = slash == std::string_view::npos ? std::string_view{} : nameOrPath.substr(slash + 1);
    }
    return current == this ? nullptr : const_cast<Transform*>(current);
}

// Unlinks only: it neither marks the transform dirty nor adds it to the engine's roots, so
// SetParent does both itself where needed.
void Transform::DetachFromParent() {
    if (!m_Parent) return;
    std::vector<Transform*>& siblings = m_Parent->m_Children;
    // Searched from the end: children leave mostly in the reverse order of their arrival (teardown,
    // pooled effects), which makes this O(1) for them.
    siblings.erase(std::find(siblings.rbegin(), siblings.rend(), this).base() - 1);
    m_Parent = nullptr;
}

void Transform::SetParent(Transform* parent, bool keepWorldPlacement) {
    // Setting the current parent again changes nothing, not even the place among the siblings.
    if (parent == m_Parent) return;
    if (parent && parent->IsChildOf(*this)) throw std::invalid_argument("SetParent would make a cycle");
    // World values and the active state are read before any link changes; afterwards they would be
    // derived through the new parent.
    const Vec3 worldPosition = position();
    const Quat worldRotation = rotation();
    const Vec3 worldScale = lossyScale();
    const bool wasActive = sceneObject().activeInHierarchy();

    Engine& engine = Engine::Current();
    if (m_Parent)
        DetachFromParent();
    else
        engine.RemoveRoot(sceneObject());
    m_Parent = parent;
    if (parent)
        parent->m_Children.push_back(this);
    else
        engine.AddRoot(sceneObject(), nullptr);

    if (keepWorldPlacement) {
        if (parent) {
            m_LocalPosition = parent->InverseTransformPoint(worldPosition);
            m_LocalRotation = Normalize(Inverse(parent->rotation()) * worldRotation);
            // Divided per axis: world scale 6 under parent scale 2 becomes 3. A zero parent scale
            // would divide by zero, so that axis gets 0.
            const Vec3 parentScale = parent->lossyScale();
            m_LocalScale = Vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : 0,
                                parentScale.y != 0 ? worldScale.y / parentScale.y : 0,
                                parentScale.z != 0 ? worldScale.z / parentScale.z : 0);
        } else {
            m_LocalPosition = worldPosition;
            m_LocalRotation = worldRotation;
            m_LocalScale = worldScale;
        }
    }
    // Needed even when the placement is kept: the reads above left this transform clean, while the
    // new parent may be dirty, and everything below a dirty transform must be dirty.
    MarkDirty();
    // Comes last, so the engine sees the finished links and local values along with the earlier
    // active state.
    engine.OnHierarchyChanged(sceneObject(), wasActive);
}

}  // namespace hw
