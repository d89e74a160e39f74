/*
 * Keeps track of which materials belong to one renderer alone and which are shared. The
 * `materials` slots hold both kinds; `m_Own` marks the private ones through weak pointers, so the
 * record does not keep a dropped material alive. `material()` and `instanceMaterials()` go through
 * `MakeOwn`, which copies a slot only while it is not yet owned. Activation and deactivation enter
 * and leave the render world's list by `m_ListIndex`.
 */
#include "platform/render/Renderer.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/render/RenderWorld.h"

namespace hw {

Bounds TransformBounds(const Bounds& local, const Mat4& localToWorld) {
    const Vec3 lo = local.min(), hi = local.max();
    Vec3 wlo{0.0f}, whi{0.0f};
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of `i` choose the high x, y and z: 5 (binary 101) gives (hi.x, lo.y,
        // hi.z).
        const Vec3 corner{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
        const Vec3 w = TransformPoint(localToWorld, corner);
        // The first corner seeds the box; starting from zero would stretch it to the world origin.
        wlo = i == 0 ? w : glm::min(wlo, w);
        whi = i == 0 ? w : glm::max(whi, w);
    }
    return Bounds::FromMinMax(wlo, whi);
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (materials.empty())
        materials.push_back(std::move(material));
    else
        materials.front() = std::move(material);
}

bool Renderer::OwnsMaterial(std::size_t slot) const {
    if (slot >= materials.size() || !materials[slot]) return false;
    // An expired entry locks to null, which cannot match because empty slots have returned
    // already.
    return std::any_of(m_Own.begin(), m_Own.end(),
                       [&](const std::weak_ptr<Material>& own) { return own.lock() == materials[slot]; });
}

std::shared_ptr<Material> Renderer::MakeOwn(std::size_t slot) {
    if (materials.size() <= slot) materials.resize(slot + 1);
    if (OwnsMaterial(slot)) return materials[slot];
    auto copy = materials[slot] ? std::make_shared<Material>(*materials[slot]) : std::make_shared<Material>();
    if (materials[slot]) copy->name = materials[slot]->name + " (Instance)";
    // Expired entries go before the new one is added, so repeated replacement does not pile them
    // up.
    std::erase_if(m_Own, [](const std::weak_ptr<Material>& own) { return own.expired(); });
    m_Own.push_back(copy);
    materials[slot] = copy;
    return copy;
}

std::shared_ptr<Material> Renderer::material() {
    return MakeOwn(0);
}

void Renderer::SetMaterial(std::shared_ptr<Material> material) {
    SetSharedMaterial(material);
    if (material && !OwnsMaterial(0)) m_Own.push_back(material);
}

const std::vector<std::shared_ptr<Material>>& Renderer::instanceMaterials() {
    for (std::size_t i = 0; i < materials.size(); ++i) MakeOwn(i);
    return materials;
}

Bounds Renderer::bounds() const {
    return TransformBounds(localBounds(), transform().localToWorldMatrix());
}

void Renderer::OnActivate() {
    RenderWorld::Current().renderers().Add(this, m_ListIndex);
}

void Renderer::OnDeactivate() {
    // Looks the world up instead of calling `Current()`, which would create one just to leave it.
    if (auto* world = Engine::Current().FindSystem<RenderWorld>()) world->renderers().Remove(m_ListIndex);
}

void Renderer::Describe(TypeBuilder<Renderer>& type) {
    type.Field("materials", &Renderer::materials);
    type.State("bounds", [](const Renderer& r) {
        const Bounds b = r.bounds();
        return Json{{"center", {b.center.x, b.center.y, b.center.z}},
                    {"size", {b.size().x, b.size().y, b.size().z}}};
    });
    type.State("ownMaterials", [](const Renderer& r) {
        Json own = Json::array();
        for (std::size_t i = 0; i < r.materials.size(); ++i)
            if (r.OwnsMaterial(i)) own.push_back(r.materials[i]->Describe());
        return own;
    });
}

}  // namespace hw
