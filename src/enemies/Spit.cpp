#include "enemies/Spit.h"

#include "common/PreferenceKeys.h"
#include "enemies/Player_Projectile.h"
#include "platform/camerarig/VirtualCamera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Template.h"

namespace hw {

void Spit::Describe(TypeBuilder<Spit>& type) {
    type.Field("playerProjectile", &Spit::playerProjectile);
    type.Op("Counter_Attack", &Spit::Counter_Attack);
    // The staff reads this mark by name to turn each blob back once.
    type.State("counter", [](const Spit& s) { return s.counter; });
    type.State("col", [](const Spit& s) {
        return s.col.collider ? s.col.collider->sceneObject().path() : std::string();
    });
    type.State("projectile", [](const Spit& s) { return s.projectile ? s.projectile->path() : std::string(); });
}

void Spit::OnStart() {
    PreferenceStore::Current().SetInt(PreferenceKeys::Attacked, 0);
}

void Spit::OnActivate() {
    GrenadierGrenade::OnActivate();
    counter = false;
    col = Collision{};
}

void Spit::Shot(Vec3 target, Component* shooter) {
    GrenadierGrenade::Shot(target, shooter);
    // Every launch may be struck back, whatever happened to earlier blobs.
    PreferenceStore::Current().SetInt(PreferenceKeys::Attacked, 0);
}

void Spit::OnCollision(const Collision& collision) {
    col = collision;
    StartRoutine(waitForBlast());
}

Routine Spit::waitForBlast() {
    co_await Wait(kBlastDelay);
    if (counter) co_return;
    GrenadierGrenade::OnCollision(col);
    // The burst returns the blob to its pool, which lowers the follow camera.
    if (explosionTimer < 0.0f) Explosion();
}

void Spit::Counter_Attack() {
    if (counter || !fired() || !sceneObject().activeInHierarchy()) return;
    if (!playerProjectile) {
        if (!m_ReportedNoShot) {
            m_ReportedNoShot = true;
            Log::Warning("Spit on " + sceneObject().path() + ": no playerProjectile template, so it cannot be struck back");
        }
        return;
    }
    SceneObject* shot = Instantiate(*playerProjectile);
    if (!shot) return;  // the template's problems are logged; the blob flies on and bursts
    counter = true;
    shot->transform().SetPosition(transform().position());
    projectile = shot;

    // The camera keeps its raised priority and follows the returned shot from now on.
    VirtualCamera* camera = Vcam.get();
    Vcam = nullptr;
    if (camera) camera->SetLookAt(&shot->transform());
    if (auto* returned = shot->GetComponent<Player_Projectile>())
        returned->Vcam = camera;
    else
        Log::Warning("Spit on " + sceneObject().path() + ": the playerProjectile \"" + playerProjectile->path +
                     "\" carries no Player_Projectile");

    // The blob stays readable for the rest of the strike and leaves play once the frame is done.
    Engine::Current().RunAfterFrameUpdates(Ref<Component>(this), [this] { LeavePlay(); });
}

void Spit::LeavePlay() {
    // Handed out again since the strike (its mark cleared): it is someone else's launch now.
    if (counter && sceneObject().activeInHierarchy()) ReturnToPool();
}

}  // namespace hw
