#pragma once
#include "platform/engine/Component.h"
#include "platform/math/Math.h"

namespace hw {

class ObjectPool;

/// The base of pooled projectiles (an acid blob, a grenade): it knows its pool and its id there, and
/// once shot it manages its own life and gives itself back with ReturnToPool.
class PooledObject : public Component {
public:
    /// Sends the projectile at `target` from `shooter`. The base does nothing.
    virtual void Shot(Vec3 target, Component* shooter);
    /// Back to its pool (deactivated); a projectile outside any pool is destroyed instead.
    void ReturnToPool();

    ObjectPool* pool() const { return m_Pool; }
    int poolId() const { return m_PoolId; }
    void JoinPool(ObjectPool* pool, int id) {
        m_Pool = pool;
        m_PoolId = id;
    }

private:
    ObjectPool* m_Pool = nullptr;  // owned by the component that made the pool, which outlives it
    int m_PoolId = -1;
};

}  // namespace hw
