#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/math/Bounds.h"
#include "platform/render/Material.h"

namespace hw {

/// What every drawn thing shares: its materials and its bounds. Switching the component off hides
/// it. The materials in content ("materials") are the shared ones; `material()` gives this renderer
/// a private copy, which is how one object is tinted without touching every other user of the asset.
class Renderer : public Component {
public:
    /// The shared materials, one per slot of what is drawn.
    std::vector<std::shared_ptr<Material>> materials;

    /// The first shared material, or nullptr.
    std::shared_ptr<Material> sharedMaterial() const {
        return materials.empty() ? nullptr : materials.front();
    }
    /// Replaces the first slot (adds one when there is none).
    void SetSharedMaterial(std::shared_ptr<Material> material);
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> shared) { materials = std::move(shared); }

    /// The first material as this renderer's own: on first access the shared one is copied into the
    /// slot (a new default material when the slot is empty); later accesses return that copy.
    std::shared_ptr<Material> material();
    /// Puts `material` in the first slot as this renderer's own (no copy is made).
    void SetMaterial(std::shared_ptr<Material> material);
    /// Every slot as this renderer's own, copying the shared ones that are not yet.
    const std::vector<std::shared_ptr<Material>>& instanceMaterials();
    bool OwnsMaterial(std::size_t slot) const;

    /// The box around what is drawn, in world space, from the transform as it is at the moment of
    /// the call (a change made just before is seen).
    virtual Bounds bounds() const;
    /// The same box in the object's own space.
    virtual Bounds localBounds() const = 0;

    void OnActivate() override;
    void OnDeactivate() override;

    static void Describe(TypeBuilder<Renderer>& type);

private:
    std::shared_ptr<Material> MakeOwn(std::size_t slot);

    std::vector<std::weak_ptr<Material>> m_Own;  // the copies this renderer made or was given as its own
    std::int32_t m_ListIndex = -1;
};

/// World box of a local box under `localToWorld`: the box around its eight transformed corners.
Bounds TransformBounds(const Bounds& local, const Mat4& localToWorld);

}  // namespace hw
