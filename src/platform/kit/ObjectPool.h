#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Object.h"

namespace hw {

class SceneObject;
class Template;
class Transform;

/// A set of instances of one template, made inactive at once and handed out again and again
/// (projectiles). Handing out activates an instance; freeing deactivates it. The most recently freed
/// instance comes first, and instances never used come only after every freed one. Instances
/// destroyed while out are gone for good.
///
/// With nothing left to hand out, a pool logs one line and hands out none, unless it was told to
/// grow (SetGrowWhenEmpty): then it makes one more instance, in the slot of a destroyed one when
/// there is such a slot, so a pool grows to the most instances out at once and no further.
class ObjectPool {
public:
    /// Makes `count` inactive instances of `source` under `parent` (none: at the scene root).
    ObjectPool(const Template& source, int count, Transform* parent = nullptr);
    /// Instances still alive forget the pool (a projectile returned later is destroyed instead).
    ~ObjectPool();
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    /// The next instance, now active; nullptr when the pool is empty and may not grow.
    SceneObject* GetNew();
    /// Lets an empty pool make another instance of `source` (kept alive by the pool) instead of
    /// handing out none; nullptr goes back to handing out none.
    void SetGrowWhenEmpty(std::shared_ptr<const Template> source) { m_GrowFrom = std::move(source); }
    /// Takes an instance back: it is deactivated and comes first at the next GetNew.
    void Free(SceneObject& instance);

    int size() const { return static_cast<int>(m_Instances.size()); }
    int freeCount() const;
    /// The instance with pool id `id` (its index), or nullptr.
    SceneObject* instance(int id) const;
    /// The pool id of `instance`, or -1 when it is not one of this pool's.
    int IdOf(const SceneObject& instance) const;

private:
    std::string m_Name;
    std::vector<Ref<SceneObject>> m_Instances;
    SceneObject* Grow();

    std::vector<int> m_Free;      // a stack of ids: the back is handed out next
    std::vector<bool> m_IsFree;   // per id: on the stack
    std::shared_ptr<const Template> m_GrowFrom;
    Transform* m_Parent = nullptr;  // where instances are made; outlives the pool (its owner's object)
    bool m_ReportedEmpty = false;
};

}  // namespace hw
