#include "enemies/GrenadierGrenade.h"

#include <cmath>

#include "enemies/RangeWeapon.h"
#include "platform/camerarig/VirtualCamera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/kit/DamageReceiver.h"
#include "platform/kit/RandomAudioPlayer.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Template.h"

namespace hw {
namespace {

// One buffer for every grenade: explosions run one after another on the main thread.
std::array<Collider*, GrenadierGrenade::kExplosionBufferSize> s_ExplosionOverlap;

// Below this a flight time or gravity counts as none (a target at the muzzle, a weightless world).
constexpr float kTiny = 1e-6f;

}  // namespace

void GrenadierGrenade::Describe(TypeBuilder<GrenadierGrenade>& type) {
    type.Field("shotType", &GrenadierGrenade::shotType)
        .Field("projectileSpeed", &GrenadierGrenade::projectileSpeed)
        .Field("damageAmount", &GrenadierGrenade::damageAmount)
        .Field("damageMask", &GrenadierGrenade::damageMask)
        .Field("explosionRadius", &GrenadierGrenade::explosionRadius)
        .Field("explosionTimer", &GrenadierGrenade::explosionTimer)
        .Field("explosionVFX", &GrenadierGrenade::explosionVFX)
        .Field("vfxOnGround", &GrenadierGrenade::vfxOnGround)
        .Field("explosionPlayer", &GrenadierGrenade::explosionPlayer)
        .Field("bouncePlayer", &GrenadierGrenade::bouncePlayer)
        .Field("Vcam", &GrenadierGrenade::Vcam);
    type.Op("Explosion", &GrenadierGrenade::Explosion);
    type.State("m_SinceFired", [](const GrenadierGrenade& g) { return g.m_SinceFired; });
    type.State("m_Fired", [](const GrenadierGrenade& g) { return g.m_Fired; });
    type.State("m_Shooter", [](const GrenadierGrenade& g) {
        return g.m_Shooter ? g.m_Shooter->sceneObject().path() : std::string();
    });
}

RangeWeapon* GrenadierGrenade::shooter() const {
    return m_Shooter.get();
}

RigidBody* GrenadierGrenade::body() const {
    return m_RigidBody.get();
}

ParticleEffect* GrenadierGrenade::vfxInstance() const {
    return m_VFXInstance.get();
}

void GrenadierGrenade::OnCreate() {
    m_EnvironmentLayer = static_cast<int>(Layers::GetMask({"Environment"}));
    m_AuthoredScale = transform().localScale();
    m_RigidBody = GetComponent<RigidBody>();
    if (RigidBody* body = m_RigidBody.get())
        body->SetDetectCollisions(false);
    else
        Log::Warning("GrenadierGrenade on " + sceneObject().path() + ": no RigidBody, so it cannot fly");
    if (explosionVFX) {
        if (SceneObject* made = Instantiate(*explosionVFX)) {
            m_VFXInstance = made->GetComponentInChildren<ParticleEffect>();
            if (!m_VFXInstance)
                Log::Warning("GrenadierGrenade on " + sceneObject().path() + ": the explosion effect \"" +
                             explosionVFX->path + "\" has no ParticleEffect");
            made->SetActive(false);
        }
    }
}

void GrenadierGrenade::OnActivate() {
    // Handed out (again): waiting at a muzzle, moved by its launcher, touching nothing.
    m_SinceFired = 0.0f;
    m_Fired = false;
    m_Shooter = nullptr;
    if (RigidBody* body = m_RigidBody.get()) {
        body->collisionDetectionMode = CollisionDetectionMode::Discrete;
        body->SetKinematic(true);
        body->SetDetectCollisions(false);
        body->SetVelocity(Vec3(0.0f));
        body->SetAngularVelocity(Vec3(0.0f));
    }
}

void GrenadierGrenade::OnDeactivate() {
    ReleaseCamera();
}

void GrenadierGrenade::ReleaseCamera() {
    VirtualCamera* camera = Vcam.get();
    Vcam = nullptr;
    // The launcher may already have turned its camera to the next projectile it loaded. A look-at
    // that died was this projectile's own transform, destroyed with it.
    if (camera && (!camera->lookAt || camera->lookAt.get() == &transform())) camera->SetPriority(kReleasedPriority);
}

void GrenadierGrenade::Shot(Vec3 target, Component* shooter) {
    m_Shooter = dynamic_cast<RangeWeapon*>(shooter);
    m_SinceFired = 0.0f;
    m_Fired = true;
    const Vec3 velocity = GetVelocity(target);
    if (RigidBody* body = m_RigidBody.get()) {
        body->SetKinematic(false);
        body->SetDetectCollisions(false);
        body->SetVelocity(velocity);
        body->AddTorque(transform().right() * kTumbleTorque);
    }
    const Vec3 facing = target - transform().position();
    if (SqrMagnitude(facing) > kTiny) transform().SetForward(facing);
}

Vec3 GrenadierGrenade::GetVelocity(Vec3 target) const {
    return LaunchVelocity(target - transform().position(), Physics::gravity(), projectileSpeed, shotType);
}

Vec3 GrenadierGrenade::LaunchVelocity(Vec3 d, Vec3 g, float s, ShotType type) {
    const float G = SqrMagnitude(g);
    // Without gravity every arc is the straight line.
    if (G < kTiny) return Normalized(d) * s;
    const float b = s * s + Dot(d, g);
    const float disc = b * b - G * SqrMagnitude(d);
    if (disc < 0.0f) {
        // Out of reach: about 35 degrees up along the horizontal direction, falling short.
        Vec3 flat = Normalized(Vec3(d.x, 0.0f, d.z));
        flat.y = kOutOfReachRise;
        return flat * s;
    }
    const float r = std::sqrt(disc);
    float T = 0.0f;
    switch (type) {
        case ShotType::HIGHEST_SHOT: T = std::sqrt(2.0f * (b + r) / G); break;
        case ShotType::MOST_DIRECT: T = std::sqrt(std::max(0.0f, 2.0f * (b - r) / G)); break;
        case ShotType::LOWEST_SPEED: T = std::pow(4.0f * SqrMagnitude(d) / G, 0.25f); break;
    }
    // A target at the muzzle has no flight time on the flat arcs: the projectile is dropped there.
    if (T < kTiny) return Vec3(0.0f);
    return d / T - g * (T * 0.5f);
}

void GrenadierGrenade::OnPhysicsStep() {
    if (!m_Fired) return;
    m_SinceFired += Time::deltaTime();
    if (RigidBody* body = m_RigidBody.get()) {
        if (m_SinceFired > kCollisionDelay && !body->detectCollisions) body->SetDetectCollisions(true);
        if (SqrMagnitude(body->angularVelocity) > kMaxTumble * kMaxTumble)
            body->SetAngularVelocity(Normalized(body->angularVelocity) * kMaxTumble);
    }
    if (explosionTimer > 0.0f && m_SinceFired > explosionTimer) Explosion();
}

void GrenadierGrenade::OnCollision(const Collision&) {
    if (RandomAudioPlayer* bounce = bouncePlayer.get()) bounce->PlayRandomClip();
}

void GrenadierGrenade::Explosion() {
    // A grenade back in its pool has nothing left to burst (a second wait ending in the same frame).
    if (!sceneObject().activeInHierarchy()) return;
    const Vec3 position = transform().position();
    if (RandomAudioPlayer* sound = explosionPlayer.get()) {
        // The sound outlives the grenade's return to the pool; after its first burst it is already
        // at the root and is brought to each later burst.
        if (sound->transform().parent())
            sound->transform().SetParent(nullptr, true);
        else
            sound->transform().SetPosition(position);
        sound->PlayRandomClip();
    }

    const int found = Physics::OverlapSphere(position, explosionRadius, s_ExplosionOverlap, damageMask.value);
    for (int i = 0; i < found; ++i) {
        Collider* collider = s_ExplosionOverlap[static_cast<std::size_t>(i)];
        if (!collider) continue;
        DamageReceiver* receiver = collider->sceneObject().GetComponentInChildren<DamageReceiver>();
        if (!receiver) continue;
        DamageMessage message;
        message.damager = this;
        message.amount = damageAmount;
        message.direction = Vec3(0.0f);
        message.damageSource = position;
        message.throwing = true;
        message.stopCamera = false;
        receiver->ApplyDamage(message);
    }

    ReturnToPool();

    ParticleEffect* effect = m_VFXInstance.get();
    if (!effect) return;
    Vec3 at = position;
    Vec3 up = Vec3Up();
    RaycastHit ground;
    if (vfxOnGround && Physics::Raycast(position, Vec3Down(), ground, kGroundRayLength,
                                        static_cast<std::uint32_t>(m_EnvironmentLayer))) {
        at = ground.point + ground.normal * kGroundLift;
        up = ground.normal;
    }
    effect->transform().SetPositionAndRotation(at, FromToRotation(Vec3Up(), up));
    effect->SetTime(0.0f);
    effect->sceneObject().SetActive(true);
    effect->Play(true);
}

}  // namespace hw
