/*
 * Runs a timed appearance. StartEffect shows the renderers, restarts the particles and resets the
 * clock; OnFrame then advances the progress until it reaches 1 and disables the component.
 * Progress stays at 1 until the next start.
 */
#include "platform/kit/SpawnEffect.h"

#include <vector>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/math/Math.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/Renderer.h"

namespace hw {

void SpawnEffect::Describe(TypeBuilder<SpawnEffect>& type) {
    type.Field("renderers", &SpawnEffect::renderers)
        .Field("appearParticles", &SpawnEffect::appearParticles)
        .Field("effectTime", &SpawnEffect::effectTime);
    type.Op("StartEffect", &SpawnEffect::StartEffect);
    type.State("running", [](const SpawnEffect& s) { return s.m_Running; })
        .State("progress", [](const SpawnEffect& s) { return s.m_Progress; });
}

void SpawnEffect::StartEffect() {
    ShowRenderers();
    if (ParticleEffect* particles = appearParticles.get()) {
        particles->Rewind();
        particles->Play();
    }
    m_Time = 0.0f;
    m_Progress = 0.0f;
    m_Running = true;
}

void SpawnEffect::ShowRenderers() {
    if (!renderers.empty()) {
        for (const Ref<Renderer>& r : renderers)
            if (Renderer* renderer = r.get()) renderer->SetEnabled(true);
        return;
    }
    // The search begins at the parent so that it also covers the effect's siblings; an effect
    // object at the root searches from itself.
    const Transform* parent = transform().parent();
    const SceneObject& owner = parent ? parent->sceneObject() : sceneObject();
    m_Found.clear();
    owner.GetComponentsInChildren<Renderer>(m_Found, true);
    for (Renderer* renderer : m_Found) renderer->SetEnabled(true);
}

void SpawnEffect::OnDeactivate() {
    // An interrupted run is not resumed on reactivation; it takes another StartEffect.
    m_Running = false;
}

void SpawnEffect::OnFrame() {
    if (!m_Running) return;
    m_Time += Time::deltaTime();
    // Half a second into a two-second effect gives 0.25. A zero or negative effectTime finishes on
    // the first frame and avoids the division.
    m_Progress = effectTime > 0.0f ? Clamp01(m_Time / effectTime) : 1.0f;
    if (m_Progress < 1.0f) return;
    m_Running = false;
    SetEnabled(false);
}

}  // namespace hw
