/*
 * Offers Change_Pos as a named operation that places the object once, without following the marker
 * afterwards; a null argument logs and moves nothing.
 */
#include "misc/change_Pos.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace hw {

void change_Pos::Describe(TypeBuilder<change_Pos>& type) {
    type.Op("Change_Pos", &change_Pos::Change_Pos);
}

void change_Pos::Change_Pos(Transform* t) {
    if (!t) {
        Log::Warning("change_Pos on " + sceneObject().path() + ": Change_Pos was given no transform");
        return;
    }
    transform().SetPositionAndRotation(t->position(), t->rotation());
}

}  // namespace hw
