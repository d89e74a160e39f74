/*
 * Spawns the template once at start and moves the copy to this object's position; an unset
 * template logs a warning, and a null copy is skipped.
 */
#include "misc/Unchild.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/scene/Instantiate.h"

namespace hw {

void Unchild::Describe(TypeBuilder<Unchild>& type) {
    type.Field("Death_Particle", &Unchild::Death_Particle);
}

void Unchild::OnStart() {
    if (!Death_Particle) {
        Log::Warning("Unchild on " + sceneObject().path() + ": Death_Particle is not set");
        return;
    }
    if (SceneObject* copy = Instantiate(*Death_Particle))
        copy->transform().SetPosition(transform().position());
}

}  // namespace hw
