#pragma once
#include <cstdint>

#include "platform/engine/FieldTraits.h"
#include "platform/engine/SceneObject.h"
#include "platform/math/Math.h"

namespace hw {

/// What kind of blow hurt a droid. The numbers are part of the content contract.
enum class DamageType : std::uint8_t { None = 0, Melee = 1, Bullet = 2, Laser = 3, Explosion = 4 };

HW_ENUM_NAMES(DamageType, {"None", DamageType::None}, {"Melee", DamageType::Melee},
              {"Bullet", DamageType::Bullet}, {"Laser", DamageType::Laser},
              {"Explosion", DamageType::Explosion});

/// One blow as droids take it through their health interface. A value: a receiver may keep it.
struct DamageInfo {
    DamageType type = DamageType::None;
    float amount = 0.0f;
    /// Where the blow landed, in world space.
    Vec3 point{0.0f};
    /// The surface normal at `point`.
    Vec3 normal{0.0f};
    /// The direction the blow travelled; the health component turns it into the droid's frame for
    /// its hurt animation. Its length means nothing.
    Vec3 direction{0.0f};
    /// What dealt it (a blast, a projectile, the hero), or none.
    Ref<SceneObject> instigator;

    static void Describe(RecordBuilder<DamageInfo>& b) {
        b.Field("type", &DamageInfo::type)
            .Field("amount", &DamageInfo::amount)
            .Field("point", &DamageInfo::point)
            .Field("normal", &DamageInfo::normal)
            .Field("direction", &DamageInfo::direction)
            .Field("instigator", &DamageInfo::instigator);
    }
};

}  // namespace hw
