/*
 * Reports each dispatcher's activation and deactivation to the UI system, which cancels held
 * pointers when the last one goes.
 */
#include "platform/ui/InputDispatcher.h"

#include "platform/engine/Engine.h"
#include "platform/ui/UiSystem.h"

namespace hw {

void InputDispatcher::OnActivate() {
    UiSystem::Current().AddDispatcher();
}

void InputDispatcher::OnDeactivate() {
    if (auto* ui = Engine::Current().FindSystem<UiSystem>()) ui->RemoveDispatcher();
}

}  // namespace hw
