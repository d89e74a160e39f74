/*
 * Turns scene happenings such as activation, elapsed time, zone entry and button clicks into event
 * hooks that other objects listen to. The zone components compare the collider's tag with each
 * listed tag and act once per match, so an empty list reacts to nothing and a tag listed twice
 * acts twice. The timed ones run as routines started on their own component. `TriggerEvents` and
 * `ButtonEventsAssign` work as a pair on one object: the second shows a button and listens to it,
 * and the first hides that button when the zone is left.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "levelflow/Battery_Collected.h"
#include "levelflow/ButtonEventsAssign.h"
#include "levelflow/ButtonInvoker.h"
#include "levelflow/ConditionalTriggerEvents.h"
#include "levelflow/DelayTriggerEvent.h"
#include "levelflow/EventTriggers.h"
#include "levelflow/EventTriggersDelay.h"
#include "levelflow/LookAtTrigger.h"
#include "levelflow/MakeChildEvent.h"
#include "levelflow/TriggerEvents.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/math/Math.h"
#include "platform/physics/Collider.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/TextLabel.h"

namespace hw {

// EventTriggers -----------------------------------------------------------------------------------

void EventTriggers::Describe(TypeBuilder<EventTriggers>& type) {
    type.Field("OnAwakeEvent", &EventTriggers::OnAwakeEvent)
        .Field("OnEnableEvent", &EventTriggers::OnEnableEvent)
        .Field("OnStartEvent", &EventTriggers::OnStartEvent)
        .Field("OnDisableEvents", &EventTriggers::OnDisableEvents);
}

// EventTriggersDelay ------------------------------------------------------------------------------

void EventTriggersDelay::Describe(TypeBuilder<EventTriggersDelay>& type) {
    type.Field("EnableDelay", &EventTriggersDelay::EnableDelay).Field("OnEnableEvent", &EventTriggersDelay::OnEnableEvent);
}

void EventTriggersDelay::OnActivate() {
    // The delay is passed by value, so changing `EnableDelay` during the wait affects only the
    // next activation.
    StartRoutine(DelayedEnable(EnableDelay));
}

Routine EventTriggersDelay::DelayedEnable(float delay) {
    co_await Wait(delay);
    OnEnableEvent.Invoke();
}

// DelayTriggerEvent -------------------------------------------------------------------------------

void DelayTriggerEvent::Describe(TypeBuilder<DelayTriggerEvent>& type) {
    type.Field("Events", &DelayTriggerEvent::Events).Field("TimerText", &DelayTriggerEvent::TimerText);
    type.Op("TriggerEvent", &DelayTriggerEvent::TriggerEvent);
}

void DelayTriggerEvent::TriggerEvent(float time) {
    // A NaN or infinite time would never count down to zero, so `Countdown()` would loop on
    // without reaching `Events`.
    if (!std::isfinite(time)) {
        Log::Error("DelayTriggerEvent.TriggerEvent on " + sceneObject().path() + ": " + std::to_string(time) +
                   " is not a number of seconds; Events do not fire");
        return;
    }
    // The label decides the kind of wait once, at the call. Each call starts its own routine, so
    // two overlapping calls invoke `Events` twice.
    StartRoutine(TimerText ? Countdown(time) : SilentWait(time));
}

void DelayTriggerEvent::Show(long value) {
    // The label changes once a second, not every frame, so counting down allocates nothing.
    if (value == m_Shown || !TimerText) return;
    m_Shown = value;
    TimerText->text = std::to_string(value);
}

// The label's parent object, or nullptr when that parent is the canvas itself: switching the
// canvas off would hide everything else under it.
SceneObject* DelayTriggerEvent::Panel() const {
    if (!TimerText) return nullptr;
    Transform* parent = TimerText->transform().parent();
    if (!parent || parent->sceneObject().GetComponent<Canvas>()) return nullptr;
    return &parent->sceneObject();
}

void DelayTriggerEvent::ShowDisplay() {
    TimerText->sceneObject().SetActive(true);
    if (SceneObject* panel = Panel(); panel && !panel->activeSelf()) {
        panel->SetActive(true);
        // Set only when this component switched the panel on, so that `HideDisplay()` leaves alone
        // a panel that was already up.
        m_ShowedPanel = true;
    }
}

void DelayTriggerEvent::HideDisplay() {
    if (!TimerText) return;
    TimerText->sceneObject().SetActive(false);
    if (SceneObject* panel = Panel(); panel && m_ShowedPanel) panel->SetActive(false);
    m_ShowedPanel = false;
}

void DelayTriggerEvent::OnDeactivate() {
    // Deactivation stops the countdown routines; their display goes with them.
    if (m_Counting == 0) return;
    // Zeroed and not decremented, because routines that were stopped never reach their own
    // decrement.
    m_Counting = 0;
    HideDisplay();
}

// Steps the time toward zero once per frame, showing it rounded to whole seconds. With a time of 3
// and frames of 0.5 s the value runs 2.5, 2, 1.5, 1, 0.5, 0 and the label reads 3, 2, 2, 1, 1, 0.
// `Events` fire one frame after the 0 is shown.
Routine DelayTriggerEvent::Countdown(float time) {
    float value = time;
    // No rounded value of a positive time equals -1, so the first `Show()` writes the label even
    // if an earlier countdown ended on the same number.
    m_Shown = -1;
    ++m_Counting;
    while (TimerText && !Approximately(value, 0.0f)) {
        // Repeated every frame, so the label comes back if another countdown on this component has
        // just ended and hidden it.
        ShowDisplay();
        value = MoveTowards(value, 0.0f, Time::deltaTime());
        Show(std::lround(value));
        co_await NextFrame();
    }
    // The test keeps the count from going below zero once `OnDeactivate()` has reset it.
    if (m_Counting > 0) --m_Counting;
    // Hidden before `Events`, so a countdown started by one of the hooks is not hidden by this
    // one's ending.
    HideDisplay();
    Events.Invoke();
}

Routine DelayTriggerEvent::SilentWait(float time) {
    co_await Wait(time);
    Events.Invoke();
}

// TriggerEvents -----------------------------------------------------------------------------------

void TriggerEvents::Describe(TypeBuilder<TriggerEvents>& type) {
    type.Field("TriggerTags", &TriggerEvents::TriggerTags)
        .Field("OnTriggerEnterEvent", &TriggerEvents::OnTriggerEnterEvent)
        .Field("OnTriggerExitEvent", &TriggerEvents::OnTriggerExitEvent)
        .Field("OnEnterConditionalEvents", &TriggerEvents::OnEnterConditionalEvents)
        .Field("OnExitConditionalEvents", &TriggerEvents::OnExitConditionalEvents);
    type.Op("AddOnEnterConditionalEvent", &TriggerEvents::AddOnEnterConditionalEvent)
        .Op("AddOnExitConditionalEvent", &TriggerEvents::AddOnExitConditionalEvent)
        .Op("RemoveOnEnterConditionalEvent", &TriggerEvents::RemoveOnEnterConditionalEvent)
        .Op("RemoveOnExitConditionalEvent", &TriggerEvents::RemoveOnExitConditionalEvent);
}

void TriggerEvents::OnTriggerEnter(Collider& other) {
    for (const std::string& tag : TriggerTags) {
        if (!other.CompareTag(tag)) continue;
        OnTriggerEnterEvent.Invoke();
        if (OnEnterConditionalEvents) OnEnterConditionalEvents->OnEvent();
    }
}

void TriggerEvents::OnTriggerExit(Collider& other) {
    for (const std::string& tag : TriggerTags) {
        if (!other.CompareTag(tag)) continue;
        OnTriggerExitEvent.Invoke();
        if (OnExitConditionalEvents) OnExitConditionalEvents->OnEvent();
        // Leaving the zone takes down the button offered by the relay on this object. Its listener
        // stays attached until `AssignEvents()` replaces it.
        if (auto* context = GetComponent<ButtonEventsAssign>(); context && context->Button)
            context->Button->sceneObject().SetActive(false);
    }
}

// MakeChildEvent ----------------------------------------------------------------------------------

void MakeChildEvent::Describe(TypeBuilder<MakeChildEvent>& type) {
    type.Field("TriggerTags", &MakeChildEvent::TriggerTags)
        .Field("OnTriggerEnterEvent", &MakeChildEvent::OnTriggerEnterEvent)
        .Field("OnTriggerExitEvent", &MakeChildEvent::OnTriggerExitEvent);
}

void MakeChildEvent::OnTriggerEnter(Collider& other) {
    for (const std::string& tag : TriggerTags) {
        if (!other.CompareTag(tag)) continue;
        // The true argument keeps the world placement. The new parent is in place before the hook
        // runs, so listeners see the object already attached.
        other.transform().SetParent(&transform(), true);
        OnTriggerEnterEvent.Invoke();
    }
}

void MakeChildEvent::OnTriggerExit(Collider& other) {
    for (const std::string& tag : TriggerTags) {
        if (!other.CompareTag(tag)) continue;
        // A null parent means the scene root, so an object that had another parent before it
        // entered does not go back to it.
        other.transform().SetParent(nullptr, true);
        OnTriggerExitEvent.Invoke();
    }
}

// LookAtTrigger -----------------------------------------------------------------------------------

void LookAtTrigger::Describe(TypeBuilder<LookAtTrigger>& type) {
    type.Field("TriggerTags", &LookAtTrigger::TriggerTags)
        .Field("Looker", &LookAtTrigger::Looker)
        .Field("OnTriggerEnterEvent", &LookAtTrigger::OnTriggerEnterEvent)
        .Field("OnTriggerExitEvent", &LookAtTrigger::OnTriggerExitEvent);
}

void LookAtTrigger::OnTriggerEnter(Collider& other) {
    for (const std::string& tag : TriggerTags) {
        if (!other.CompareTag(tag)) continue;
        // The direction is measured from this zone and not from each looker, so all lookers are
        // given the same rotation.
        const Vec3 toCollider = other.transform().position() - transform().position();
        Quat look = LookRotation(toCollider);
        // Only the turn about the vertical axis is kept: x and z go, unnormalised (Slerp normalises).
        look.x = 0.0f;
        look.z = 0.0f;
        // A frame of 0.005 s gives 0.5, half the turn; from 0.01 s upward the fraction is clamped
        // to 1 and the turn is complete at once. This runs only on entry, so a partial turn is not
        // continued on later frames.
        const float fraction = std::min(Time::deltaTime() * kTurnRate, 1.0f);
        for (const Ref<Transform>& looker : Looker)
            if (looker) looker->SetRotation(Slerp(transform().rotation(), look, fraction));
        OnTriggerEnterEvent.Invoke();
    }
}

void LookAtTrigger::OnTriggerExit(Collider& other) {
    for (const std::string& tag : TriggerTags)
        if (other.CompareTag(tag)) OnTriggerExitEvent.Invoke();
}

// ButtonEventsAssign ------------------------------------------------------------------------------

void ButtonEventsAssign::Describe(TypeBuilder<ButtonEventsAssign>& type) {
    type.Field("Button", &ButtonEventsAssign::Button)
        .Field("OnButtonClick", &ButtonEventsAssign::OnButtonClick)
        .Field("ConditionalEvents", &ButtonEventsAssign::ConditionalEvents);
    type.Op("AssignEvents", &ButtonEventsAssign::AssignEvents)
        .Op("Events", &ButtonEventsAssign::Events)
        .Op("AddConditionalEvent", &ButtonEventsAssign::AddConditionalEvent)
        .Op("RemoveConditionalEvent", &ButtonEventsAssign::RemoveConditionalEvent);
}

void ButtonEventsAssign::AssignEvents() {
    if (!Button) {
        Log::Warning("ButtonEventsAssign on " + sceneObject().path() + ": Button is not set");
        return;
    }
    Button->sceneObject().SetActive(true);
    // Clears what earlier calls or other relays attached, so a shared button answers only to the
    // relay that assigned it last, and repeated calls do not stack up clicks.
    Button->onClick.RemoveAllListeners();
    // The listener holds a handle, so a relay destroyed while its button stays up clicks nothing.
    Button->onClick.AddListener([self = Ref<ButtonEventsAssign>(this)] {
        if (self) self->Events();
    });
}

void ButtonEventsAssign::Events() {
    OnButtonClick.Invoke();
    if (ConditionalEvents) ConditionalEvents->OnTriggerEvent.Invoke();
    // Tested after the hooks, since one of them may have destroyed the button. Removing the
    // listener and hiding the button makes each assignment good for one click.
    if (!Button) return;
    Button->onClick.RemoveAllListeners();
    Button->sceneObject().SetActive(false);
}

// ButtonInvoker -----------------------------------------------------------------------------------

void ButtonInvoker::Describe(TypeBuilder<ButtonInvoker>& type) {
    type.Field("Button", &ButtonInvoker::Button);
    type.Op("OnClickInvokeButtton", &ButtonInvoker::OnClickInvokeButtton);
}

void ButtonInvoker::OnClickInvokeButtton() {
    if (Button)
        Button->onClick.Invoke();
    else
        Log::Warning("ButtonInvoker on " + sceneObject().path() + ": Button is not set");
}

// Battery_Collected -------------------------------------------------------------------------------

void Battery_Collected::Describe(TypeBuilder<Battery_Collected>& type) {
    type.Op("check_If_Collected", &Battery_Collected::check_If_Collected).Op("Collected", &Battery_Collected::Collected);
    type.State("Battery_Name", [](const Battery_Collected& b) { return b.Battery_Name; });
}

void Battery_Collected::OnStart() {
    // The object's name is the preference key, so batteries that share a name share one collected
    // mark, and renaming an object loses its mark.
    Battery_Name = sceneObject().name();
    check_If_Collected();
}

void Battery_Collected::check_If_Collected() {
    if (PreferenceStore::Current().GetInt(Battery_Name) == 1) sceneObject().SetActive(false);
}

// Only records the mark; the object stays active here and is switched off by
// `check_If_Collected()` when that next runs.
void Battery_Collected::Collected() {
    if (Battery_Name.empty()) Battery_Name = sceneObject().name();  // collected before its first frame
    PreferenceStore::Current().SetInt(Battery_Name, 1);
}

}  // namespace hw
