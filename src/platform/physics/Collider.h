#pragma once
#include <cstdint>
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/math/Bounds.h"
#include "platform/physics/ColliderShape.h"
#include "platform/physics/PhysicsProxy.h"

class btCollisionObject;
class btCollisionShape;
class btTransform;

namespace hw {

class Mesh;
class PhysicsWorld;
class RigidBody;

/// A shape in the physics world on its scene object. Queries and contacts report the collider itself,
/// so the tag and layer they see are those of the collider's own object. A collider is in the world
/// while it is active and enabled: disabling or deactivating it takes it out of queries and contacts
/// at once (ending its trigger overlaps with exit hooks). Colliders on or below an active rigid body
/// move with it; solid ones form that body's shape.
class Collider : public Component {
public:
    bool isTrigger = false;

    ~Collider() override;

    /// The collider's shape in its object's space, before the object's scale.
    virtual ColliderShape shape() const = 0;

    /// The world-space box around the collider; empty at the object's position while it is not in
    /// the world.
    Bounds bounds() const;
    /// The rigid body this collider moves with, or null.
    RigidBody* attachedRigidBody() const;
    /// Whether the collider is in the world now (active, enabled and registered).
    bool inWorld() const { return m_World != nullptr; }

    void SetTrigger(bool trigger);

    static void Describe(TypeBuilder<Collider>& type);
    void OnActivate() override;
    void OnDeactivate() override;

protected:
    Collider();
    /// Brings a shape change made through a setter into the world at once; changes written straight
    /// to the fields are seen at the next physics step.
    void ShapeChanged();
    /// Character capsules stay upright whatever their object's rotation, and are never part of a body.
    bool m_UprightOwnObject = false;

private:
    friend class PhysicsWorld;
    friend class RigidBody;
    friend class CharacterCapsule;
    friend class ContactTracker;
    friend struct QueryFilter;

    /// The placement of the collider's own Bullet object: its centre, with its object's rotation.
    btTransform OwnPlacement() const;
    /// Whether the Bullet shape no longer matches the authored shape, trigger flag or world scale.
    bool ShapeOutOfDate() const;
    bool JoinsBodyShape() const;

    PhysicsWorld* m_World = nullptr;  // set while registered
    std::size_t m_WorldIndex = 0;
    std::uint64_t m_Serial = 0;  // orders contact pairs deterministically
    PhysicsProxy m_Proxy;        // describes m_Object
    std::unique_ptr<btCollisionShape> m_OwnedShape;
    btCollisionShape* m_Shape = nullptr;          // m_OwnedShape, or a mesh's shared shape at unit scale
    const Mesh* m_MeshInUse = nullptr;            // the mesh whose cached shape this collider holds
    std::unique_ptr<btCollisionObject> m_Object;  // null while part of a body's shape
    RigidBody* m_Body = nullptr;                  // the body this collider is part of or rides on
    int m_Part = -1;                              // index among m_Body's shape parts, or -1
    ColliderShape m_BuiltShape;
    Vec3 m_BuiltScale{1.0f};
    bool m_BuiltTrigger = false;
    std::uint64_t m_SeenChange = 0;  // the transform change count last brought into the world
    int m_SeenLayer = 0;
};

}  // namespace hw
