#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/math/Math.h"

namespace hw {

enum class Space : std::uint8_t { Self, World };

/// Placement in the hierarchy: local position, rotation and scale relative to the parent, with the
/// world values derived and cached. Every write is seen at once by later reads, queries and bounds.
/// The hierarchy (parent, ordered children) lives here.
class Transform final : public Component {
public:
    Vec3 position() const;
    void SetPosition(Vec3 position);
    Quat rotation() const;
    void SetRotation(Quat rotation);
    void SetPositionAndRotation(Vec3 position, Quat rotation);
    Vec3 eulerAngles() const { return EulerAngles(rotation()); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(Euler(degrees)); }
    /// The world scale, approximated component-wise through the ancestors (exact without skew).
    Vec3 lossyScale() const;

    Vec3 localPosition() const { return m_LocalPosition; }
    void SetLocalPosition(Vec3 position);
    Quat localRotation() const { return m_LocalRotation; }
    void SetLocalRotation(Quat rotation);
    Vec3 localEulerAngles() const { return EulerAngles(m_LocalRotation); }
    void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(Euler(degrees)); }
    Vec3 localScale() const { return m_LocalScale; }
    void SetLocalScale(Vec3 scale);

    Vec3 forward() const { return hw::Rotate(rotation(), Vec3Forward()); }
    Vec3 right() const { return hw::Rotate(rotation(), Vec3Right()); }
    Vec3 up() const { return hw::Rotate(rotation(), Vec3Up()); }
    /// A look rotation along `forward` with world up.
    void SetForward(Vec3 forward) { SetRotation(LookRotation(forward, Vec3Up())); }
    /// The smallest rotation that turns the current up onto `up`.
    void SetUp(Vec3 up) { SetRotation(FromToRotation(this->up(), up) * rotation()); }

    const Mat4& localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;
    Vec3 TransformPoint(Vec3 local) const;
    /// Rotation and scale, no translation.
    Vec3 TransformVector(Vec3 local) const;
    /// Rotation only.
    Vec3 TransformDirection(Vec3 local) const { return hw::Rotate(rotation(), local); }
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 InverseTransformVector(Vec3 world) const;
    Vec3 InverseTransformDirection(Vec3 world) const { return hw::Rotate(Inverse(rotation()), world); }

    void Translate(Vec3 delta, Space space = Space::Self);
    /// Rotates by Euler angles about the object's own axes (or the world's).
    void Rotate(Vec3 eulerDegrees, Space space = Space::Self);
    void Rotate(Vec3 axis, float degrees, Space space = Space::Self);
    void RotateAround(Vec3 point, Vec3 axis, float degrees);
    void LookAt(Vec3 target, Vec3 worldUp = Vec3Up());

    Transform* parent() const { return m_Parent; }
    Transform& root();
    /// Reparents (nullptr: to the scene root). Keeping world placement adjusts the local values so the
    /// object does not move; otherwise the local values are kept. The child goes last among siblings.
    void SetParent(Transform* parent, bool keepWorldPlacement = true);
    int childCount() const { return static_cast<int>(m_Children.size()); }
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform& ancestor) const;
    /// A direct child by name, or a descendant by a relative path "A/B/C"; nullptr when absent.
    Transform* Find(std::string_view nameOrPath) const;

    /// Moves on whenever this transform's world placement may have changed (its own write or an
    /// ancestor's). Services compare it to what they saw last.
    std::uint64_t changeCount() const;
    /// Moves on whenever any transform changes.
    static std::uint64_t globalChangeCount() { return s_GlobalChangeCount; }

private:
    friend class SceneObject;
    friend class Engine;
    friend class Scene;
    void MarkDirty();
    void UpdateWorld() const;
    void DetachFromParent();

    // What every move, turn and dirty mark writes comes first, together: a write touches the two
    // cache lines these share (see the hook walk's fetching ahead in Engine.h), not four.
    Quat m_LocalRotation = QuatIdentity();
    Vec3 m_LocalPosition{0.0f};
    Vec3 m_LocalScale{1.0f};
    std::uint64_t m_Stamp = 1;  // the global change count at this transform's last own change
    mutable bool m_WorldDirty = true;
    Transform* m_Parent = nullptr;
    std::vector<Transform*> m_Children;
    std::size_t m_RootSlot = 0;  // while parentless: this object's slot in its scene's roots

    mutable Vec3 m_WorldPosition{0.0f};
    mutable Quat m_WorldRotation = QuatIdentity();
    mutable Vec3 m_LossyScale{1.0f};
    mutable Mat4 m_LocalToWorld{1.0f};
    static inline std::uint64_t s_GlobalChangeCount = 1;
};

}  // namespace hw
