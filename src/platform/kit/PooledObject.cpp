/*
 * Ends a pooled object's use: the pool it joined takes it back through Free, and without one it is
 * destroyed.
 */
#include "platform/kit/PooledObject.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/kit/ObjectPool.h"

namespace hw {

void PooledObject::Shot(Vec3, Component*) {}

void PooledObject::ReturnToPool() {
    if (m_Pool)
        m_Pool->Free(sceneObject());
    else
        Destroy(sceneObject());
}

}  // namespace hw
