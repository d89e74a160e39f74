/*
 * Runs a timed opacity change on an overlay and signals its end. InitFromGameManager decides
 * whether Init is left to ClaimSceneManager's registration or called from OnStart. DoFading checks
 * its arguments and replaces the running routine with FadeRoutine, which blocks input, waits,
 * moves the opacity frame by frame, releases input and invokes OnFadeEnd.
 */
#include "core/Fading.h"

#include <cmath>
#include <string>

#include "core/GameManager.h"
#include "core/SceneManagers.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/math/Math.h"

namespace hw {

Ref<Fading> Fading::s_Instance;

Ref<Fading> Fading::Instance() { return FindSceneManager(s_Instance); }

void Fading::Describe(TypeBuilder<Fading>& type) {
    type.Field("InitFromGameManager", &Fading::InitFromGameManager)
        .Field("Fader", &Fading::Fader)
        .Field("FadeOutOnLoad", &Fading::FadeOutOnLoad)
        .Field("OnFadeEnd", &Fading::OnFadeEnd);
    type.Op("Init", &Fading::Init).Op("DoFading", &Fading::DoFading).Op("DoFadingDo", &Fading::DoFadingDo);
}

void Fading::OnCreate() { ClaimSceneManager<&Fading::Init>(*this, s_Instance, InitFromGameManager); }

void Fading::OnStart() {
    if (!InitFromGameManager) Init();
}

void Fading::Init() {
    if (FadeOutOnLoad) DoFading(FadingMode::FadeOut, 1.0f, 1.0f);
}

void Fading::DoFadingDo() {
    DoFading(FadingMode::FadeOut, 1.0f, 1.0f);
}

// A rejected call returns before StopAllRoutines, so a fade already running carries on. The
// negated speed test also catches NaN, which fails every ordering comparison.
void Fading::DoFading(FadingMode Mode, float Speed, float wait) {
    if (!Fader) {
        Log::Warning("Fading on " + sceneObject().path() + ": " +
                     (Fader.isSet() ? "the Fader no longer exists" : "Fader is not set") + "; no fade runs");
        return;
    }
    // A speed of 0 would leave the overlay blocking input for good; a wait that is not finite never ends.
    if (!(Speed > 0.0f) || !std::isfinite(Speed) || !std::isfinite(wait)) {
        Log::Error("Fading.DoFading: speed " + std::to_string(Speed) + " and wait " + std::to_string(wait) +
                   " do not make a fade (the speed must be above 0, both finite); no fade runs");
        return;
    }
    // Two routines would pull the opacity towards different targets; the one stopped here does not
    // get to invoke OnFadeEnd.
    StopAllRoutines();
    StartRoutine(FadeRoutine(Mode, Speed, wait));
}

Routine Fading::FadeRoutine(FadingMode mode, float speed, float wait) {
    Fader->blocksInput = true;
    Fader->alpha = mode == FadingMode::FadeOut ? 1.0f : 0.0f;
    Fader->sceneObject().SetActive(true);
    co_await Wait(wait);  // scaled game time
    const float target = static_cast<float>(mode);
    // The handle is tested again after each suspension, since the overlay may be destroyed between
    // frames.
    while (Fader && !Approximately(Fader->alpha, target)) {
        // At speed 2 and a frame of 0.02 seconds a step is 0.04, so a full fade takes about 25
        // frames.
        Fader->alpha = MoveTowards(Fader->alpha, target, Time::deltaTime() * speed);
        co_await NextFrame();
    }
    if (!Fader) {
        Log::Warning("Fading on " + sceneObject().path() + ": the Fader was destroyed during the fade");
        co_return;
    }
    // Removes the small remainder that Approximately accepts as equal.
    Fader->alpha = target;
    Fader->blocksInput = false;
    OnFadeEnd.Invoke();
}

}  // namespace hw
