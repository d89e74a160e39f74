#pragma once
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

/// Asks for a soft dark disc on the ground under this object: the cheap shadow that tells a child
/// where a jumping hero, a floating coin or a pushed crate will come down. The runner finds the ground
/// with one downward ray a frame and lays the disc on what the ray hits, turned to its slope; the disc
/// shrinks and fades as the object rises and is gone at `fadeHeight`. While active and enabled the
/// component is listed in the render world, so the cost follows the number of shadows.
class BlobShadow final : public Component {
public:
    /// Half the disc's width on the ground, in world units, at height 0.
    float radius = 0.5f;
    /// Darkness of the disc's centre at height 0 (0..1).
    float opacity = 0.55f;
    /// Height above the ground at which the shadow has faded out.
    float fadeHeight = 5.0f;
    /// How far the object's resting bottom lies below its origin (0 for a hero rooted at the feet,
    /// half the height for a box centred on its origin); heights are measured from there.
    float groundOffset = 0.0f;

    /// The disc at a given height of the object's bottom above the ground.
    struct Footprint {
        float radius = 0.0f;
        float opacity = 0.0f;
    };
    /// Height 0 (or below, resting in the ground) gives the full disc; it shrinks to 60 % of its width
    /// and fades with the square of the remaining distance up to `fadeHeight`, past which nothing
    /// shows. A `fadeHeight` of 0 or less shows the disc only at rest.
    Footprint FootprintAt(float height) const;

    void OnActivate() override;
    void OnDeactivate() override;

    static void Describe(TypeBuilder<BlobShadow>& type);

private:
    std::int32_t m_ListIndex = -1;
};

}  // namespace hw
