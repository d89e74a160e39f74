#pragma once
#include <cstdint>

namespace hw {

class Collider;
class RigidBody;

/// How a Bullet object in the world moves: not at all (moved only by writing its transform), with a
/// kinematic body (or as part of one), simulated, or as a character capsule.
enum class ProxyKind : std::uint8_t { Static, Kinematic, Dynamic, Capsule };

/// What one Bullet collision object stands for; its user pointer points here. A collider's own object
/// has `collider` set (and `body` when it rides on a rigid body without being part of its shape); a
/// rigid body's object has only `body`, and its shape's children map to the body's colliders.
struct PhysicsProxy {
    Collider* collider = nullptr;
    RigidBody* body = nullptr;
    ProxyKind kind = ProxyKind::Static;
    bool trigger = false;
    bool detectCollisions = true;
    int layer = 0;

    bool movesWithBody() const { return kind != ProxyKind::Static; }
};

}  // namespace hw
