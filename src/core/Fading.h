#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/EventHook.h"
#include "platform/engine/Routine.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/kit/FadeOverlay.h"

namespace hw {

enum class FadingMode { FadeOut = 0, FadeIn = 1 };  // the value is the target opacity

HW_ENUM_NAMES(FadingMode, {"FadeOut", FadingMode::FadeOut}, {"FadeIn", FadingMode::FadeIn});

/// The level's opening fade: a full-screen overlay that clears (or darkens) after a wait.
/// One per gameplay scene; initialised through the hub's init list.
class Fading final : public Component {
public:
    static Ref<Fading> Instance();

    bool InitFromGameManager = true;
    /// The full-screen overlay whose opacity and blocks-input flag the fade drives.
    Ref<FadeOverlay> Fader;
    bool FadeOutOnLoad = false;
    EventHook OnFadeEnd;

    void Init();
    /// Cancels any running fade of this component, then fades at `Speed` opacity per second after
    /// waiting `wait` seconds of game time (stalls while the time scale is 0).
    void DoFading(FadingMode Mode, float Speed, float wait);
    void DoFadingDo();

    static void Describe(TypeBuilder<Fading>& type);

    void OnCreate() override;
    void OnStart() override;

private:
    Routine FadeRoutine(FadingMode mode, float speed, float wait);
    static Ref<Fading> s_Instance;
};

}  // namespace hw
