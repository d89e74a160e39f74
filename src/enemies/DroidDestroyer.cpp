#include "enemies/DroidDestroyer.h"

#include <string_view>
#include <unordered_map>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace hw {
namespace {
// Visibility lost per second: a fade material that starts at 0.5 is gone after 2 seconds.
constexpr float kFadePerSecond = 0.25f;

/// Pre-order walk over a hierarchy, inactive objects included.
template <class F>
void Walk(Transform& t, F&& visit) {
    visit(t);
    for (int i = 0; i < t.childCount(); ++i) Walk(*t.GetChild(i), visit);
}

// The components are gathered first and destroyed afterwards, so the hierarchy is not searched
// while it is losing them.
template <class T>
void DestroyAllInChildren(SceneObject& root) {
    std::vector<T*> found;
    root.GetComponentsInChildren<T>(found);
    for (T* c : found) Destroy(*c);
}
}  // namespace

void DroidDestroyer::Describe(TypeBuilder<DroidDestroyer>& type) {
    type.Field("_rigidbody", &DroidDestroyer::_rigidbody)
        .Field("effect", &DroidDestroyer::effect)
        .Field("partsToDestroy", &DroidDestroyer::partsToDestroy)
        .Field("burnEffects", &DroidDestroyer::burnEffects)
        .Field("deactivateOnly", &DroidDestroyer::deactivateOnly)
        .Field("destructionSpeed", &DroidDestroyer::destructionSpeed)
        .Field("addTorque", &DroidDestroyer::addTorque)
        .Field("torqueScale", &DroidDestroyer::torqueScale)
        .Field("mode", &DroidDestroyer::mode)
        .Field("burnMaterial", &DroidDestroyer::burnMaterial)
        .Field("material", &DroidDestroyer::material);
    type.State("phase", [](const DroidDestroyer& d) { return d.phase(); });
}

void DroidDestroyer::AlignToTransform(Transform& target, Transform& ragdoll) {
    // One pass over each hierarchy: the droid's bones by name (the first of a name wins), then
    // every debris part looks its namesake up.
    std::unordered_map<std::string_view, Transform*> byName;
    Walk(target, [&](Transform& t) { byName.try_emplace(std::string_view(t.sceneObject().name()), &t); });
    // Visiting parents first matters here: posing a parent carries its children along, so a child
    // has to be placed later to end at its own world pose.
    Walk(ragdoll, [&](Transform& t) {
        auto it = byName.find(std::string_view(t.sceneObject().name()));
        if (it != byName.end()) t.SetPositionAndRotation(it->second->position(), it->second->rotation());
    });
}

void DroidDestroyer::SetTarget(Transform& target) {
    SceneObject& self = sceneObject();
    // The remains stay inactive while they are posed and given their motion, and return only once
    // the droid is hidden, so the two do not overlap.
    self.SetActive(false);
    AlignToTransform(target, transform());
    if (!_rigidbody) _rigidbody = self.GetComponent<RigidBody>();
    RigidBody* mine = _rigidbody.get();
    const RigidBody* theirs = target.sceneObject().GetComponent<RigidBody>();
    // Motion is handed over only when both objects have a body; otherwise just the pose is taken.
    if (mine && theirs) {
        mine->velocity = theirs->velocity;
        // The random torque replaces the droid's spin instead of adding to it. With torqueScale 3
        // it has length 3 in a random direction.
        if (addTorque)
            mine->AddRelativeTorque(Random::Shared().OnUnitSphere() * torqueScale, mode);
        else
            mine->angularVelocity = theirs->angularVelocity;
    }
    target.sceneObject().SetActive(false);
    self.SetActive(true);
}

void DroidDestroyer::OnStart() {
    StartRoutine(BurnAway());
}

void DroidDestroyer::OnTriggerExit(Collider& other) {
    // This early exit destroys the object even when deactivateOnly is set.
    if (m_CollidersGone || !other.CompareTag("Player")) return;
    Destroy(sceneObject());
}

Routine DroidDestroyer::BurnAway() {
    m_Phase = 0;
    co_await Wait(1.0f);

    SceneObject& self = sceneObject();
    if (!_rigidbody) _rigidbody = self.GetComponent<RigidBody>();
    if (RigidBody* body = _rigidbody.get()) body->SetKinematic(false);
    {
        std::vector<MeshRenderer*> found;
        self.GetComponentsInChildren<MeshRenderer>(found);
        m_Renderers.clear();
        m_Renderers.reserve(found.size());
        for (MeshRenderer* r : found) m_Renderers.emplace_back(r);
        if (!found.empty()) {
            // Burning a copy leaves the authored material untouched. All renderers take the look
            // of the first one found; with no renderer, `material` keeps whatever the field held,
            // and if that is null the burn is passed over.
            const std::shared_ptr<Material> authored = found.front()->sharedMaterial();
            material = authored ? std::make_shared<Material>(*authored) : std::make_shared<Material>();
            for (MeshRenderer* r : found) r->SetMaterial(material);
        }
    }
    if (SceneObject* e = effect.get()) e->SetActive(true);

    m_Phase = 1;
    if (material) {
        const int burnLevel = Material::PropertyToID("_BurnLevel");
        float level = material->GetFloat(burnLevel);
        // Written as a negated comparison so that NaN is caught along with zero and negative
        // speeds.
        if (level < 1.0f && !(destructionSpeed > 0.0f)) {
            // A burn that never advances would leave the remains in the level for good.
            Log::Warning("DroidDestroyer on " + self.path() + ": destructionSpeed " +
                             std::to_string(destructionSpeed) + " cannot burn; the burn is skipped",
                         this);
            level = 1.0f;
            material->SetFloat(burnLevel, level);
        }
        while (level < 1.0f) {
            // At 0.5 per second a burn from 0 takes 2 seconds. The last step may go slightly past
            // 1, as the level is not clamped.
            level += Time::deltaTime() * destructionSpeed;
            material->SetFloat(burnLevel, level);
            co_await NextFrame();
        }
    }

    for (const Ref<SceneObject>& part : partsToDestroy)
        if (SceneObject* p = part.get()) p->SetActive(false);
    for (const Ref<SceneObject>& burn : burnEffects)
        if (SceneObject* b = burn.get()) b->SetActive(true);

    // Without a burnMaterial the renderers keep the burnt material and phase 2 passes without a
    // wait.
    m_FadeMaterial = burnMaterial ? std::make_shared<Material>(*burnMaterial) : nullptr;
    if (m_FadeMaterial)
        for (const Ref<MeshRenderer>& r : m_Renderers)
            if (MeshRenderer* renderer = r.get()) renderer->SetMaterial(m_FadeMaterial);

    // The flag goes up before the colliders go, so an exit raised by their removal already finds
    // it set. Joints are destroyed ahead of the bodies they connect.
    m_CollidersGone = true;
    DestroyAllInChildren<Joint>(self);
    DestroyAllInChildren<RigidBody>(self);
    DestroyAllInChildren<Collider>(self);

    m_Phase = 2;
    if (m_FadeMaterial) {
        const int visibilityId = Material::PropertyToID("_Visibility");
        float visibility = m_FadeMaterial->GetFloat(visibilityId);
        while (visibility > 0.0f) {
            visibility -= Time::deltaTime() * kFadePerSecond;
            m_FadeMaterial->SetFloat(visibilityId, visibility);
            co_await NextFrame();
        }
    }

    m_Phase = 3;
    co_await Wait(1.0f);
    m_Phase = 4;
    if (deactivateOnly)
        self.SetActive(false);
    else
        Destroy(self);
}

}  // namespace hw
