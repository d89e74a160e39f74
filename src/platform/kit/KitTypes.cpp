/*
 * Makes the kit's types known under fixed names in a single call, split over two registries:
 * components go into the one passed in, state behaviours into the global one.
 */
#include "platform/kit/KitTypes.h"

#include "platform/animation/StateBehaviourRegistry.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/kit/Checkpoint.h"
#include "platform/kit/DamageReceiver.h"
#include "platform/kit/DeathVolume.h"
#include "platform/kit/EffectStateBehaviour.h"
#include "platform/kit/FadeOverlay.h"
#include "platform/kit/HeroDeathState.h"
#include "platform/kit/PushableReset.h"
#include "platform/kit/RagdollStateBehaviour.h"
#include "platform/kit/RandomAudioPlayer.h"
#include "platform/kit/SpawnEffect.h"
#include "platform/kit/TargetDistributor.h"
#include "platform/kit/WeaponTrail.h"

namespace hw {

void RegisterKitTypes(TypeRegistry& registry) {
    // The name is a separate string, so renaming a class leaves its registered name unchanged
    // until the string is edited too.
    registry.Register<FadeOverlay, Component>("FadeOverlay");
    registry.Register<DamageReceiver, Component>("DamageReceiver");
    registry.Register<RandomAudioPlayer, Component>("RandomAudioPlayer");
    registry.Register<SpawnEffect, Component>("SpawnEffect");
    registry.Register<WeaponTrail, Component>("WeaponTrail");
    registry.Register<Checkpoint, Component>("Checkpoint");
    registry.Register<DeathVolume, Component>("DeathVolume");
    registry.Register<PushableReset, Component>("PushableReset");
    registry.Register<TargetDistributor, Component>("TargetDistributor");
    // State behaviours derive from StateBehaviour, not Component, so they have a registry of their
    // own; the caller's argument has no effect on them.
    StateBehaviourRegistry::Global().Register<HeroDeathState>("HeroDeathState");
    StateBehaviourRegistry::Global().Register<EffectStateBehaviour>("EffectStateBehaviour");
    StateBehaviourRegistry::Global().Register<RagdollStateBehaviour>("RagdollStateBehaviour");
}

}  // namespace hw
