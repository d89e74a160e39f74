#pragma once
#include <functional>
#include <string>

#include "TestWorld.h"
#include "enemies/RangeWeapon.h"
#include "enemies/Spit.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/Collider.h"
#include "player/AttackPoint.h"
#include "player/MeleeWeapon.h"
#include "player/PlayerController.h"

namespace hw::test {

inline constexpr const char* kLauncherScene = "fixtures/creatures/launcher.json";

/// Live objects of that name, inactive ones included.
inline int CountNamed(TestWorld& world, const std::string& name) {
    int n = 0;
    world.engine().ForEachObject([&](SceneObject& o) {
        if (!o.destroyed() && o.name() == name) ++n;
        return true;
    });
    return n;
}

inline SceneObject* FirstNamed(TestWorld& world, const std::string& name) {
    SceneObject* found = nullptr;
    world.engine().ForEachObject([&](SceneObject& o) {
        if (!found && !o.destroyed() && o.name() == name) found = &o;
        return true;
    });
    return found;
}

/// Steps until `done` holds (true) or `frames` have run (false).
inline bool StepUntil(TestWorld& world, const std::function<bool()>& done, int frames = 600) {
    for (int i = 0; i < frames; ++i) {
        if (done()) return true;
        world.Step(1);
    }
    return done();
}

/// Loads a blob and fires it at `target`; the blob that left.
inline Spit& Fire(RangeWeapon& weapon, Vec3 target) {
    weapon.LoadProjectile();
    auto* blob = dynamic_cast<Spit*>(weapon.loadedProjectile());
    if (!blob) throw std::runtime_error("the launcher loaded no acid blob");
    weapon.Attack(target);
    return *blob;
}

/// The hero's staff striking `blob` (its strike test for one struck collider).
inline void Strike(TestWorld& world, Spit& blob) {
    MeleeWeapon& staff = *world.Find<PlayerController>("Main_Player").meleeWeapon;
    staff.CheckDamage(blob.GetComponent<Collider>(), AttackPoint{});
}

}  // namespace hw::test
