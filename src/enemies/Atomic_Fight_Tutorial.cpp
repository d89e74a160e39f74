/*
 * Runs a short lesson by changing the game's time scale and invoking scene hooks. A tagged
 * collider entering the trigger freezes time; the first attack press switches to slow motion and
 * sets `Attacked`, after which neither the trigger nor the button does anything here.
 */
#include "enemies/Atomic_Fight_Tutorial.h"

#include "common/PreferenceKeys.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/input/VirtualInput.h"
#include "platform/physics/Collider.h"
#include "platform/prefs/PreferenceStore.h"

namespace hw {

namespace {
constexpr std::string_view kBlobTag = "Projectile";
constexpr std::string_view kAttackButton = "Fire1";
}  // namespace

void Atomic_Fight_Tutorial::Describe(TypeBuilder<Atomic_Fight_Tutorial>& type) {
    type.Field("start_Tutorail", &Atomic_Fight_Tutorial::start_Tutorail)
        .Field("end_Tutorail", &Atomic_Fight_Tutorial::end_Tutorail)
        .Field("delay_Event", &Atomic_Fight_Tutorial::delay_Event)
        .Field("Attacked", &Atomic_Fight_Tutorial::Attacked);
    type.Op("Start_Tutorail", &Atomic_Fight_Tutorial::Start_Tutorail)
        .Op("End_Tutorail", &Atomic_Fight_Tutorial::End_Tutorail)
        .Op("delay_Event", &Atomic_Fight_Tutorial::InvokeDelayEvent);
}

void Atomic_Fight_Tutorial::Start_Tutorail() {
    // The scale is set before the hooks run, so a hook that sets its own scale has the last word.
    // `End_Tutorail` keeps the same order.
    Time::SetTimeScale(kFrozenTimeScale);
    start_Tutorail.Invoke();
}

void Atomic_Fight_Tutorial::End_Tutorail() {
    Time::SetTimeScale(kSlowTimeScale);
    end_Tutorail.Invoke();
}

void Atomic_Fight_Tutorial::InvokeDelayEvent() {
    delay_Event.Invoke();
}

void Atomic_Fight_Tutorial::OnStart() {
    // Every fight starts with the lesson armed.
    PreferenceStore::Current().SetInt(PreferenceKeys::Tutorial, 0);
}

void Atomic_Fight_Tutorial::OnFrame() {
    // Frame hooks run while the time scale is 0, so the press that ends the freeze is always seen.
    if (Attacked || !VirtualInput::GetButtonDown(kAttackButton)) return;
    // Set before the hooks run, so anything they call already sees the lesson as over.
    Attacked = true;
    End_Tutorail();
}

void Atomic_Fight_Tutorial::OnTriggerEnter(Collider& other) {
    // Until the press, each tagged collider that enters invokes the start hooks again.
    if (Attacked || !other.sceneObject().CompareTag(kBlobTag)) return;
    Start_Tutorail();
}

}  // namespace hw
