#pragma once
#include <array>
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

class Collider;
class ParticleEffect;
class SphereCollider;

/// The grenadier's energy shield. While its object is active it plays its effect and hurts every
/// damage receiver on the "Player" layer inside its sphere once per frame; the receiver's own
/// invulnerability decides how often that costs a hit point. The grenadier's brain switches the
/// object on and off.
class GrenadierShield final : public Component {
public:
    /// Most colliders examined per frame; the query buffer is shared by every shield.
    static constexpr std::size_t kOverlapCacheSize = 16;
    static std::array<Collider*, kOverlapCacheSize> sOverlapCache;

    Ref<ParticleEffect> particleSystem;

    /// The sphere that hurts: the collider's radius times the shield's local x scale.
    float radius() const;

    static void Describe(TypeBuilder<GrenadierShield>& type);

    void OnActivate() override;
    void OnFrame() override;

private:
    Ref<SphereCollider> m_Collider;
    std::uint32_t m_PlayerMask = 0;
    bool m_ReportedMissingCollider = false;
};

}  // namespace hw
