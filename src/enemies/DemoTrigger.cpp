/*
 * Turns the player's entries and exits into two events, with one flag that blocks repeated
 * entries.
 */
#include "enemies/DemoTrigger.h"

#include "platform/physics/Collider.h"

namespace hw {
namespace {
constexpr std::string_view kPlayerTag = "Player";
}

void DemoTrigger::Describe(TypeBuilder<DemoTrigger>& type) {
    type.Field("onEnter", &DemoTrigger::onEnter)
        .Field("onExit", &DemoTrigger::onExit)
        .Field("triggeredOnce", &DemoTrigger::triggeredOnce)
        .Field("triggered", &DemoTrigger::triggered);
}

void DemoTrigger::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag(kPlayerTag) || triggered) return;
    // Set before the event, so a listener that causes another entry cannot fire it twice.
    triggered = true;
    onEnter.Invoke();
}

void DemoTrigger::OnTriggerExit(Collider& other) {
    if (!other.CompareTag(kPlayerTag)) return;
    // Fires even when the matching entry was ignored.
    onExit.Invoke();
    if (!triggeredOnce) triggered = false;
}

}  // namespace hw
