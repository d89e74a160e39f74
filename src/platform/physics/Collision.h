#pragma once
#include <array>
#include <cstdint>

#include "platform/engine/Object.h"
#include "platform/math/Math.h"

namespace hw {

class Collider;
class RigidBody;

/// One point of a contact: where the surfaces meet, the normal pointing from the other collider
/// towards the receiving one, and how far apart they are there (negative while they overlap).
struct ContactPoint {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float separation = 0.0f;
};

/// What a collision-enter hook receives: the other collider (and its rigid body, if any), the
/// receiver's own collider in the pair, and up to four contact points. Safe to keep: it holds handles.
struct Collision {
    static constexpr int kMaxContacts = 4;

    Ref<Collider> collider;
    Ref<RigidBody> rigidBody;
    Ref<Collider> thisCollider;
    std::array<ContactPoint, kMaxContacts> contacts{};
    int contactCount = 0;

    /// The first contact's point and normal (zero without contacts).
    Vec3 point() const { return contactCount > 0 ? contacts[0].point : Vec3(0.0f); }
    Vec3 normal() const { return contactCount > 0 ? contacts[0].normal : Vec3(0.0f); }
};

}  // namespace hw
