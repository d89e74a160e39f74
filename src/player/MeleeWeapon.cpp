/*
 * Runs the damage window of a melee swing. BeginAttack records where the attack points are, the
 * physics step then casts a sphere for each point that has a root, and CheckDamage decides what a
 * touched collider means: a projectile to turn back, the owner to spare, or a receiver to damage
 * with sound and spark. Sweep results go through one static buffer shared by all weapons, so they
 * are valid only until the next sweep. The sparks come from a small pool filled at creation and
 * used in turn.
 */
#include "player/MeleeWeapon.h"

#include <span>

#include "common/PreferenceKeys.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/kit/DamageReceiver.h"
#include "platform/kit/RandomAudioPlayer.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Template.h"

namespace hw {
namespace {

// One buffer for every melee weapon: sweeps run one after another inside the physics step.
std::array<RaycastHit, MeleeWeapon::kSweepBufferSize> s_SweepResults;

constexpr std::string_view kProjectileTag = "Projectile";
constexpr std::string_view kCounterAttack = "Counter_Attack";
constexpr std::string_view kCounterMark = "counter";

}  // namespace

void MeleeWeapon::Describe(TypeBuilder<MeleeWeapon>& type) {
    type.Field("damage", &MeleeWeapon::damage)
        .Field("hitParticleTemplate", &MeleeWeapon::hitParticleTemplate)
        .Field("targetLayers", &MeleeWeapon::targetLayers)
        .Field("attackPoints", &MeleeWeapon::attackPoints)
        .Field("hitAudio", &MeleeWeapon::hitAudio)
        .Field("attackAudio", &MeleeWeapon::attackAudio);
    type.Op("SetOwner", &MeleeWeapon::SetOwner)
        .Op("BeginAttack", &MeleeWeapon::BeginAttack)
        .Op("EndAttack", &MeleeWeapon::EndAttack)
        .Op("SetThrowingHit", &MeleeWeapon::SetThrowingHit)
        .Op("CheckDamage", &MeleeWeapon::CheckDamage);
    type.State("m_Owner", [](const MeleeWeapon& w) { return w.m_Owner ? w.m_Owner->path() : std::string(); });
    type.State("m_InAttack", [](const MeleeWeapon& w) { return w.m_InAttack; });
    type.State("m_IsThrowingHit", [](const MeleeWeapon& w) { return w.m_IsThrowingHit; });
    type.State("m_CurrentParticle", [](const MeleeWeapon& w) { return w.m_CurrentParticle; });
}

void MeleeWeapon::OnCreate() {
    // Sized here, so an attack (a creature's first bite) does not allocate in the frame.
    m_PreviousPos.reserve(attackPoints.size());
    if (!hitParticleTemplate) return;
    // All slots copy the same template, so the first copy without an effect ends the loop and
    // leaves the remaining slots empty. ShowSpark copes with empty slots.
    for (Ref<ParticleEffect>& slot : m_ParticlesPool) {
        SceneObject* spark = Instantiate(*hitParticleTemplate);
        slot = spark ? spark->GetComponentInChildren<ParticleEffect>() : nullptr;
        if (slot) {
            slot->Stop();
        } else {
            Log::Warning("MeleeWeapon on " + sceneObject().path() + ": the hit particle template \"" +
                         hitParticleTemplate->path + "\" has no ParticleEffect; no sparks are shown");
            break;
        }
    }
}

void MeleeWeapon::SetOwner(SceneObject* owner) {
    m_Owner = owner;
}

void MeleeWeapon::BeginAttack(bool thowingAttack) {
    if (attackAudio) attackAudio->PlayRandomClip();
    m_InAttack = true;
    m_IsThrowingHit = thowingAttack;
    // One entry per attack point, so that indexes match in Sweep. A point without a root keeps the
    // zero placeholder, which is not used while the root is missing.
    m_PreviousPos.assign(attackPoints.size(), Vec3(0.0f));
    for (std::size_t i = 0; i < attackPoints.size(); ++i)
        if (attackPoints[i].attackRoot) m_PreviousPos[i] = attackPoints[i].WorldPosition();
}

void MeleeWeapon::EndAttack() {
    m_InAttack = false;
}

void MeleeWeapon::OnPhysicsStep() {
    if (!m_InAttack) return;
    // Points added after BeginAttack have no previous position and wait for the next swing.
    const std::size_t count = std::min(attackPoints.size(), m_PreviousPos.size());
    // The window is tested again before each point because a hit can lead to EndAttack, and the
    // remaining points must then not strike.
    for (std::size_t i = 0; i < count && m_InAttack; ++i) Sweep(i);
}

void MeleeWeapon::Sweep(std::size_t index) {
    const AttackPoint& point = attackPoints[index];
    if (!point.attackRoot) return;
    const Vec3 p = point.WorldPosition();
    Vec3 v = p - m_PreviousPos[index];
    // A point at rest gives a zero vector, which has no direction to cast along. The tiny forward
    // step supplies a direction and a non-zero length.
    if (Magnitude(v) < kMinimumMovement) v = Vec3Forward() * kIdleSweep;
    // The cast covers all layers, and targetLayers is applied later in CheckDamage, so a
    // projectile on a layer outside the mask can still be countered.
    const int count = Physics::SphereCastAll(p, point.radius, Normalized(v), s_SweepResults, Magnitude(v),
                                             Layers::kAllLayers, TriggerInteraction::Ignore);
    // Only the first count entries belong to this sweep; later ones may be left from another
    // weapon's.
    for (int i = 0; i < count; ++i)
        if (Collider* collider = s_SweepResults[static_cast<std::size_t>(i)].collider)
            CheckDamage(collider, point);
    m_PreviousPos[index] = p;
}

// No list of struck objects is kept, so a receiver touched by two points, or in two steps, gets a
// message each time.
bool MeleeWeapon::CheckDamage(Collider* other, const AttackPoint& pts) {
    if (!other) return false;
    SceneObject& struck = other->sceneObject();
    // Countering comes before the receiver and layer tests, so a projectile that has no
    // DamageReceiver is still turned back.
    if (other->CompareTag(kProjectileTag)) CounterAttack(struck);

    DamageReceiver* receiver = struck.GetComponent<DamageReceiver>();
    if (!receiver) return false;
    // This precedes the layer test, so the owner counts as reached even when its layer is not a
    // target.
    if (m_Owner && &receiver->sceneObject() == m_Owner.get()) return true;
    if (!targetLayers.Contains(struck.layer())) return false;

    if (hitAudio) PlayHitSound(struck);
    receiver->ApplyDamage(Message());
    if (hitParticleTemplate) ShowSpark(pts);
    return true;
}

namespace {

// A struck object's own "counter" mark (a run-time state), when its type or a base shows one.
const StateDesc* CounterMark(const TypeInfo& type, const TypeInfo** owner) {
    // The search goes from the most derived type upwards, so the nearest declaration wins. The
    // declaring type is handed back because the state's reader needs the component converted to
    // that type.
    for (const TypeInfo* t = &type; t; t = t->base)
        for (const StateDesc& s : t->states)
            if (s.name == kCounterMark) {
                *owner = t;
                return &s;
            }
    return nullptr;
}

bool ReadsTrue(const StateDesc& mark, const TypeInfo& owner, const Component& c) {
    const Json value = mark.read(owner.toSelfConst(&c));
    return value.is_boolean() && value.get<bool>();
}

}  // namespace

void MeleeWeapon::CounterAttack(SceneObject& blob) {
    PreferenceStore& prefs = PreferenceStore::Current();
    for (Component* c : blob.components()) {
        const TypeInfo* owner = nullptr;
        const OperationDesc* op = c->type().FindOperation(kCounterAttack, &owner);
        // An operation that has no parameterless call is passed over, and the search goes on with
        // the next component.
        if (!op || !op->call0) continue;
        // Each blob turns back once: a blob that keeps its own mark answers for itself, so blobs of
        // different launchers never disarm each other; anything else goes by "Attacked".
        const TypeInfo* markOwner = nullptr;
        const StateDesc* mark = CounterMark(c->type(), &markOwner);
        // A mark already true, or without a mark a non-zero "Attacked", ends the whole counter.
        // For example, an unmarked blob countered at 0 sets it to 1, and the next unmarked blob is
        // left alone.
        if (mark ? ReadsTrue(*mark, *markOwner, *c) : prefs.GetInt(PreferenceKeys::Attacked) != 0) return;
        Engine::Guard(c, "Counter_Attack", [&] { op->call0(owner->toSelf(c)); });
        // "Attacked" records a counter that happened (a blob may refuse, e.g. before it is shot).
        if (!mark || ReadsTrue(*mark, *markOwner, *c)) prefs.SetInt(PreferenceKeys::Attacked, 1);
        // The first component with a usable operation settles the matter, even if it refused.
        return;
    }
}

void MeleeWeapon::PlayHitSound(SceneObject& struck) {
    const Renderer* renderer = struck.GetComponentInChildren<Renderer>();
    hitAudio->PlayRandomClip(renderer ? renderer->sharedMaterial().get() : nullptr);
}

void MeleeWeapon::ShowSpark(const AttackPoint& pts) {
    ParticleEffect* spark = m_ParticlesPool[static_cast<std::size_t>(m_CurrentParticle)].get();
    if (spark && pts.attackRoot) {
        spark->transform().SetPosition(pts.attackRoot->position());
        // Rewinding lets a spark that is still playing from an earlier hit start afresh when the
        // pool comes round to it.
        spark->SetTime(0.0f);
        spark->Play();
    }
    // The index wraps from 9 to 0, and it moves on even when the slot was empty.
    m_CurrentParticle = (m_CurrentParticle + 1) % PARTICLE_COUNT;
}

Vec3 MeleeWeapon::DamageSource() const {
    // Every wielder sets its owner at creation; without one the weapon itself is the source.
    return m_Owner ? m_Owner->transform().position() : transform().position();
}

// The member is refilled on every call and returned by value, so a caller may change its copy
// without touching the weapon.
DamageMessage MeleeWeapon::Message() {
    m_data.damager = this;
    m_data.amount = damage;
    m_data.direction = Normalized(m_Direction);
    m_data.damageSource = DamageSource();
    m_data.throwing = m_IsThrowingHit;
    m_data.stopCamera = false;
    return m_data;
}

}  // namespace hw
