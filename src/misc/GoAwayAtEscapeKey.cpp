/*
 * Deactivates its own object when the escape key is released.
 */
#include "misc/GoAwayAtEscapeKey.h"

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"

namespace hw {

void GoAwayAtEscapeKey::OnFrame() {
    if (Input::GetKeyUp(KeyCode::Escape)) sceneObject().SetActive(false);
}

}  // namespace hw
