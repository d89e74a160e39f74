/*
 * Flies a shot at the boss and turns its first hit into damage, a blast and a finished tutorial
 * step. OnStart looks up the boss, its health and the hero; OnFrame moves the shot or ends it when
 * the boss is gone; OnTriggerEnter handles the hit. `m_Hit` and `m_Ended` keep those two ways out
 * from both running. Each way out gives the camera back through ReleaseCamera, which acts once per
 * camera handed over.
 */
#include "enemies/Player_Projectile.h"

#include "common/PreferenceKeys.h"
#include "platform/camerarig/VirtualCamera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/kit/DamageReceiver.h"
#include "platform/physics/Collider.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Template.h"
#include "player/MeleeWeapon.h"
#include "player/PlayerController.h"

namespace hw {
namespace {

constexpr std::string_view kBossTag = "Atomic";
constexpr std::string_view kDamageTag = "Damage";
constexpr std::string_view kHeroName = "Main_Player";
constexpr std::string_view kTutorialName = "Tutorial_Event";
constexpr std::string_view kTutorialHook = "delay_Event";
constexpr int kTutorialHintChild = 2;

}  // namespace

void Player_Projectile::Describe(TypeBuilder<Player_Projectile>& type) {
    type.Field("speed", &Player_Projectile::speed)
        .Field("Blast_Vfx", &Player_Projectile::Blast_Vfx)
        .Field("Vcam", &Player_Projectile::Vcam);
    type.State("Boss_pos", [](const Player_Projectile& p) {
        return p.Boss_pos ? p.Boss_pos->sceneObject().path() : std::string();
    });
    type.State("Player", [](const Player_Projectile& p) {
        return p.Player ? p.Player->sceneObject().path() : std::string();
    });
    type.State("m_Hit", [](const Player_Projectile& p) { return p.m_Hit; });
}

void Player_Projectile::OnStart() {
    Engine& engine = Engine::Current();
    if (SceneObject* boss = engine.FindWithTag(kBossTag)) {
        Boss_pos = &boss->transform();
        // The tagged object may sit below or above the one with the health, so parents are tried
        // first, then children.
        m_BossHealth = boss->GetComponentInParent<DamageReceiver>();
        if (!m_BossHealth) m_BossHealth = boss->GetComponentInChildren<DamageReceiver>();
    } else {
        Log::Warning("Player_Projectile on " + sceneObject().path() + ": no object tagged \"Atomic\" to fly at");
    }
    if (SceneObject* hero = engine.FindObjectByName(kHeroName)) Player = hero->GetComponent<PlayerController>();
    if (!Player)
        Log::Warning("Player_Projectile on " + sceneObject().path() +
                     ": no PlayerController on \"Main_Player\", so a hit deals no damage");
    // 0 means the tutorial is still open; CloseTutorial writes 1.
    if (PreferenceStore::Current().GetInt(PreferenceKeys::Tutorial) == 0)
        if (Transform* hint = transform().GetChild(kTutorialHintChild)) hint->sceneObject().SetActive(true);
}

void Player_Projectile::OnDeactivate() {
    // Removed some other way (a scene hook, the level unloading) before it hit.
    ReleaseCamera();
}

// With no boss found this is true at once, so the shot ends on its first frame. With no receiver
// found, only a missing or inactive boss counts as gone.
bool Player_Projectile::BossGone() const {
    if (!Boss_pos || !Boss_pos->sceneObject().activeInHierarchy()) return true;
    return m_BossHealth && m_BossHealth->currentHitPoints <= 0;
}

void Player_Projectile::OnFrame() {
    if (m_Ended) return;
    if (BossGone()) {
        // Nothing left to fly at: hand the view back now instead of waiting for a hit. A shot that
        // has hit is already on its way out and only stops.
        if (!m_Hit) {
            ReleaseCamera();
            End();
        }
        return;
    }
    // The boss's position is read every frame, so the shot homes in. At speed 20 and a frame of
    // 0.02 seconds it moves at most 0.4 and does not overshoot.
    transform().SetPosition(MoveTowards(transform().position(), Boss_pos->position(), speed * Time::deltaTime()));
}

void Player_Projectile::OnTriggerEnter(Collider& other) {
    if (m_Hit || m_Ended) return;
    SceneObject& struck = other.sceneObject();
    if (!struck.CompareTag(kDamageTag)) return;
    // Set before the effects and the damage, so further contacts during the linger time cannot
    // deal damage again.
    m_Hit = true;

    // Hides the first two children at impact, while the object itself lives on for `kLingerTime`.
    for (int i = 0; i < 2; ++i)
        if (Transform* part = transform().GetChild(i)) part->sceneObject().SetActive(false);
    if (PreferenceStore::Current().GetInt(PreferenceKeys::Tutorial) == 0) CloseTutorial();
    if (Blast_Vfx)
        if (SceneObject* blast = Instantiate(*Blast_Vfx)) blast->transform().SetPosition(transform().position());

    // The receiver is looked for on the direct parent of the struck collider's object, not further
    // up.
    Transform* parent = struck.transform().parent();
    DamageReceiver* receiver = parent ? parent->sceneObject().GetComponent<DamageReceiver>() : nullptr;
    if (!receiver)
        Log::Warning("Player_Projectile on " + sceneObject().path() + ": the \"Damage\" collider " + struck.path() +
                     " has no DamageReceiver on its parent");
    else if (Player && Player->meleeWeapon)
        receiver->ApplyDamage(Player->meleeWeapon->Message());

    // Called here so that the view returns at the hit, not after the linger time.
    ReleaseCamera();
    Destroy(sceneObject(), kLingerTime);
}

// Runs the hook on the first component that offers it, then records the tutorial as done. The
// record is written even when nothing answers, so later shots do not try again.
void Player_Projectile::CloseTutorial() {
    SceneObject* tutorial = Engine::Current().FindObjectByName(kTutorialName);
    bool called = false;
    if (tutorial) {
        for (Component* c : tutorial->components()) {
            // Receives the type that declares the operation; its `toSelf` turns the component into
            // the pointer that the call expects.
            const TypeInfo* owner = nullptr;
            const OperationDesc* op = c->type().FindOperation(kTutorialHook, 0, &owner);
            if (!op || !op->call0) continue;
            Engine::Guard(c, "delay_Event", [&] { op->call0(owner->toSelf(c)); });
            called = true;
            break;
        }
    }
    if (!called)
        Log::Warning("Player_Projectile on " + sceneObject().path() +
                     ": nothing on \"Tutorial_Event\" answers delay_Event; the tutorial is closed without it");
    // Destroying the shot would take its children along, so the hint is detached to outlive it.
    if (Transform* hint = transform().GetChild(kTutorialHintChild)) hint->SetParent(nullptr, true);
    PreferenceStore::Current().SetInt(PreferenceKeys::Tutorial, 1);
}

void Player_Projectile::ReleaseCamera() {
    VirtualCamera* camera = Vcam.get();
    // Cleared before the test, so the call from OnDeactivate after a hit finds no camera and
    // changes nothing.
    Vcam = nullptr;
    // A launcher that loaded its next blob meanwhile has turned the camera to it. A look-at that
    // died was this shot's own transform, destroyed with it.
    if (camera && (!camera->lookAt || camera->lookAt.get() == &transform())) camera->SetPriority(kReleasedPriority);
}

void Player_Projectile::End() {
    // Destruction waits for the end of the frame; the flag stops movement and hits until then.
    m_Ended = true;
    Destroy(sceneObject());
}

}  // namespace hw
