/*
 * Moves an overlay's opacity over several frames and tells the UI system whether it stops pointer
 * input. Both public fades run FadeTo, which writes alpha and blocksInput; OnLateFrame passes the
 * combined result on. A generation number decides which fade may write, while a separate count of
 * running routines answers IsFading.
 */
#include "platform/kit/FadeOverlay.h"

#include "platform/ui/UiSystem.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/math/Math.h"

namespace hw {

Ref<FadeOverlay> FadeOverlay::s_Instance;

Ref<FadeOverlay> FadeOverlay::Instance() {
    if (!s_Instance && Engine::HasCurrent()) s_Instance = FindObjectOfType<FadeOverlay>();
    return s_Instance;
}

bool FadeOverlay::IsFading() {
    const Ref<FadeOverlay> overlay = Instance();
    return overlay && overlay->m_RunningFades > 0;
}

void FadeOverlay::Describe(TypeBuilder<FadeOverlay>& type) {
    type.Field("alpha", &FadeOverlay::alpha)
        .Field("blocksInput", &FadeOverlay::blocksInput)
        .Field("color", &FadeOverlay::color)
        .Field("fadeDuration", &FadeOverlay::fadeDuration);
    type.State("fading", [](const FadeOverlay& f) { return f.m_RunningFades > 0; });
}

void FadeOverlay::OnCreate() {
    if (!s_Instance) s_Instance = this;
}

Routine FadeOverlay::FadeSceneOut() {
    return FadeTo(1.0f);
}

Routine FadeOverlay::FadeSceneIn() {
    return FadeTo(0.0f);
}

void FadeOverlay::OnLateFrame() {
    Engine::Current().GetSystem<UiSystem>().SetOverlayBlocking(*this, blocksInput && alpha > 0.0f);
}

void FadeOverlay::OnDeactivate() {
    if (UiSystem* ui = Engine::Current().FindSystem<UiSystem>()) ui->SetOverlayBlocking(*this, false);
}

Routine FadeOverlay::FadeTo(float target) {
    // The routine may belong to another component and outlive this overlay, so every resumption
    // checks the handle before touching the overlay.
    const Ref<FadeOverlay> self(this);
    // The destructor lowers the count on every way out, including when a suspended routine is
    // destroyed.
    struct Running {
        Ref<FadeOverlay> overlay;
        ~Running() {
            if (FadeOverlay* o = overlay.get()) --o->m_RunningFades;
        }
    } running{self};
    ++m_RunningFades;
    // A new number makes an older fade stop at its next resumption, leaving the final values to
    // this one.
    const std::uint32_t generation = ++m_FadeGeneration;
    blocksInput = true;
    while (self && self->m_FadeGeneration == generation && !Approximately(self->alpha, target)) {
        // The step is a share of the full range: with fadeDuration 2 and 0.5 s frames alpha moves
        // by 0.25, so 0 to 1 takes four steps. A duration of 0 covers it in one.
        const float step = self->fadeDuration > 0.0f ? Time::deltaTime() / self->fadeDuration : 1.0f;
        self->alpha = MoveTowards(self->alpha, target, step);
        co_await NextFrame();
    }
    if (!self || self->m_FadeGeneration != generation) co_return;
    self->alpha = target;
    self->blocksInput = target > 0.0f;
}

}  // namespace hw
