#pragma once
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/math/Color.h"

namespace hw {

/// The screen fader: a full-screen overlay of one colour drawn over the whole picture, with an
/// opacity and a blocks-input flag (while set, pointer input stops at the overlay), and the two timed
/// fades the hero's respawn waits on. One per gameplay scene.
class FadeOverlay final : public Component {
public:
    /// 0 clear … 1 opaque.
    float alpha = 0.0f;
    bool blocksInput = false;
    Color color = Color::Black();
    /// Seconds of game time a full fade takes.
    float fadeDuration = 1.0f;

    /// The scene's fader: the stored one while it lives, else the first active one (stored), or none.
    static Ref<FadeOverlay> Instance();
    /// True while a FadeSceneOut or FadeSceneIn of the scene's fader runs.
    static bool IsFading();

    /// Darkens to opaque over fadeDuration, blocking input from the start; the screen stays dark and
    /// blocked afterwards. A fade started later takes over from a running one. The routine belongs
    /// to whoever runs it: `co_await` it from a routine, or start it on a component.
    Routine FadeSceneOut();
    /// Clears to transparent over fadeDuration; input is released when it ends.
    Routine FadeSceneIn();

    static void Describe(TypeBuilder<FadeOverlay>& type);

    void OnCreate() override;
    /// Tells the UI whether the overlay stops pointer input, after whoever wrote `blocksInput` this frame.
    void OnLateFrame() override;
    void OnDeactivate() override;

private:
    Routine FadeTo(float target);

    int m_RunningFades = 0;
    std::uint32_t m_FadeGeneration = 0;  // the newest fade; older ones stop when it moves on
    static Ref<FadeOverlay> s_Instance;
};

}  // namespace hw
