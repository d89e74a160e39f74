#pragma once
#include <memory>

#include "enemies/GrenadierGrenade.h"
#include "platform/engine/Routine.h"
#include "platform/physics/Collision.h"

namespace hw {

class SceneObject;
class Template;

/// The spitter's acid blob: a grenade that bursts kBlastDelay seconds after a contact (when its
/// explosion timer is below 0) and that the hero's staff can strike back. A struck blob never
/// bursts: it spawns the hero's returned shot (`playerProjectile`, carrying `Player_Projectile`),
/// hands its follow camera to it, and leaves play at the end of the frame.
///
/// Each blob turns back at most once per launch: `counter` is its own mark, cleared whenever the
/// pool hands the blob out, and every launch writes 0 to the preference "Attacked" (the staff writes
/// 1 after a counter), so reused blobs are armed again and two launchers' blobs never disarm each
/// other. A blob can be struck back only once it has been shot, not while it waits at a muzzle.
///
/// A struck blob returns to its launcher's pool instead of being destroyed, so a launcher never runs
/// out of blobs however many are struck back.
class Spit final : public GrenadierGrenade {
public:
    static constexpr float kBlastDelay = 0.2f;

    /// Set when the blob has been struck back; it then never explodes.
    bool counter = false;
    std::shared_ptr<Template> playerProjectile;
    /// The latest collision of the blob.
    Collision col;
    /// The returned shot of the last counter-attack.
    Ref<SceneObject> projectile;

    /// Strikes the blob back (the hero's staff calls it by name).
    void Counter_Attack();
    /// The delayed contact burst, started on every collision.
    Routine waitForBlast();

    void Shot(Vec3 target, Component* shooter) override;

    static void Describe(TypeBuilder<Spit>& type);

    void OnActivate() override;
    void OnStart() override;
    void OnCollision(const Collision& collision) override;

private:
    void LeavePlay();

    bool m_ReportedNoShot = false;
};

}  // namespace hw
