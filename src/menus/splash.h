#pragma once
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

class SceneLoadOperation;
class SceneObject;
class Slider;
class Template;
class TextLabel;

/// The first scene's loading screen: keeps the screen awake, starts the music that plays on through
/// every later scene, runs a loading bar and a percentage for `Delay` seconds while `sceneName` loads
/// in the background held back, then lets that scene take over, or (with `UseFade`) fades and opens
/// "Main_Menu" directly.
///
/// The run starts with the stored sound setting ("Sound" 1 pauses all audio), so the main menu's
/// switch and the level's settings show the same state after a restart.
/// The percentage runs from 0 to 100 over the delay the scene gives, whatever it is. The music is
/// made once per run: a splash shown a second time finds the copy still playing and keeps it. A
/// background scene that cannot be loaded (not in the build list, a broken file) is logged and the
/// splash opens "Main_Menu" instead of waiting for it for ever.
class splash final : public Component {
public:
    static constexpr const char* kMainMenu = "Main_Menu";
    /// Game seconds before the background load starts.
    static constexpr float kLoadStartWait = 2.0f;
    /// Game seconds between showing the fade image and opening "Main_Menu".
    static constexpr float kFadeWait = 0.75f;

    std::string sceneName = "SceneToLoad";
    float Delay = 0.0f;
    bool UseFade = false;
    bool UseSlider = false;
    bool UseText = false;
    Ref<Slider> Loading_Slider;
    Ref<TextLabel> loading_text;
    Ref<SceneObject> Fadeimg;
    std::shared_ptr<Template> BGM;

    // What tests and dumps read.
    float loadingValue() const { return loading_value; }
    bool loading() const { return Load; }
    const std::shared_ptr<SceneLoadOperation>& operation() const { return asyncOperation; }
    /// The surviving music object of this run, if one has been made.
    static Ref<SceneObject> Music();

    static void Describe(TypeBuilder<splash>& type);

    void OnStart() override;
    void OnPhysicsStep() override;

private:
    Routine LoadScene();
    Routine Fade_Transition();
    /// The background load cannot bring its scene: open the main menu instead (once).
    void FallBackToMainMenu(const std::string& why);

    float loading_value = 0.0f;
    bool Load = true;
    std::shared_ptr<SceneLoadOperation> asyncOperation;
    bool m_FellBack = false;
    std::string m_Text;  // reused, so the percentage allocates only when it grows
    static Ref<SceneObject> s_Music;
};

/// A loading overlay that hides itself 3 seconds of game time after its scene starts.
class load final : public Component {
public:
    static constexpr float kHideAfter = 3.0f;

    void NOW();

    static void Describe(TypeBuilder<load>& type);
    void OnStart() override;
};

}  // namespace hw
