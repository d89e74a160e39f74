#include "platform/kit/DeathVolume.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/kit/KitHero.h"
#include "platform/physics/Collider.h"

namespace hw {

void DeathVolume::Describe(TypeBuilder<DeathVolume>&) {}

void DeathVolume::OnCreate() {
    const Collider* volume = GetComponent<Collider>();
    if (!volume || !volume->isTrigger)
        Log::Warning("DeathVolume on " + sceneObject().path() +
                     " has no trigger collider of its own, so the hero can never enter it");
}

void DeathVolume::OnTriggerEnter(Collider& other) {
    auto* hero = other.sceneObject().GetComponent<KitHero>();
    if (!hero) return;
    hero->Die(DamageMessage());
    AudioSource* audio = sceneObject().GetComponentInChildren<AudioSource>();
    if (!audio) return;
    // A source on the volume's own object stays put: moving it would drag the volume along, a little
    // further from the pit with every death.
    if (&audio->sceneObject() != &sceneObject()) audio->transform().SetPosition(other.transform().position());
    if (!audio->isPlaying()) audio->Play();
}

}  // namespace hw
