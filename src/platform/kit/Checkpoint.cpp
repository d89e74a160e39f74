/*
 * Puts a trigger volume on its layer at creation and hands itself to a hero controller whose
 * collider enters it. The creation checks only warn, so a badly set up checkpoint stays in the
 * scene.
 */
#include "platform/kit/Checkpoint.h"

#include "platform/engine/Layers.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/kit/KitHero.h"
#include "platform/physics/Collider.h"

namespace hw {

void Checkpoint::Describe(TypeBuilder<Checkpoint>&) {}

void Checkpoint::OnCreate() {
    const int layer = Layers::NameToLayer("Checkpoint");
    // A negative index means the layer was not found; the object then keeps the layer it had.
    if (layer >= 0)
        sceneObject().SetLayer(layer);
    else
        Log::Warning("Checkpoint on " + sceneObject().path() + ": the project has no layer \"Checkpoint\"");
    const Collider* volume = GetComponent<Collider>();
    if (!volume || !volume->isTrigger)
        Log::Warning("Checkpoint on " + sceneObject().path() +
                     " has no trigger collider of its own, so the hero can never enter it");
}

void Checkpoint::OnTriggerEnter(Collider& other) {
    if (auto* hero = other.sceneObject().GetComponent<KitHero>()) hero->SetCheckpoint(this);
}

}  // namespace hw
