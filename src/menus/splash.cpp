/*
 * Runs the loading screen as two activities side by side. A routine started in OnStart loads the
 * target scene in the background with activation held back, while OnPhysicsStep counts the delay
 * and drives the bar and the percentage. They meet in `asyncOperation`: once the delay is over,
 * the physics step releases the held scene, or starts the fade, which opens the main menu itself.
 * `Load` stays true until that hand-over, and `m_FellBack` tells the physics step that no scene is
 * left to release.
 */
#include "menus/splash.h"

#include <algorithm>
#include <cmath>

#include "common/PreferenceKeys.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/Template.h"
#include "platform/services/Device.h"
#include "platform/services/TextFormat.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"

namespace hw {

Ref<SceneObject> splash::s_Music;

Ref<SceneObject> splash::Music() {
    return s_Music;
}

void splash::Describe(TypeBuilder<splash>& type) {
    type.Field("sceneName", &splash::sceneName)
        .Field("Delay", &splash::Delay)
        .Field("UseFade", &splash::UseFade)
        .Field("UseSlider", &splash::UseSlider)
        .Field("UseText", &splash::UseText)
        .Field("Loading_Slider", &splash::Loading_Slider)
        .Field("loading_text", &splash::loading_text)
        .Field("Fadeimg", &splash::Fadeimg)
        .Field("BGM", &splash::BGM);
    type.State("loading_value", [](const splash& s) { return s.loading_value; })
        .State("Load", [](const splash& s) { return s.Load; });
}

void splash::OnStart() {
    Device::Current().SetSleepTimeout(Device::kSleepNever);
    // A run starts with the sound the child left: the menus show the engine's audio pause, the
    // level's settings the stored "Sound", and the two must agree from the first screen on.
    Audio::SetPaused(PreferenceStore::Current().GetFloat(PreferenceKeys::Sound) == 1.0f);
    // The reference is static, so a later splash finds the object made by an earlier one and skips
    // this block.
    if (!s_Music && BGM) {
        if (SceneObject* music = Instantiate(*BGM)) {
            music->SurviveSceneChanges();
            s_Music = music;
        }
    }
    if (UseSlider) {
        if (Slider* bar = Loading_Slider.get()) {
            // The bar's range is the delay itself, so OnPhysicsStep can pass elapsed seconds
            // without scaling them.
            bar->SetMaxValue(Delay);
            bar->SetValue(0.0f);
        }
    }
    if (UseText) {
        if (TextLabel* text = loading_text.get()) text->text.clear();
    }
    StartRoutine(LoadScene());
}

Routine splash::LoadScene() {
    co_await Wait(kLoadStartWait);
    asyncOperation = SceneLoader::Current().LoadSceneAsync(sceneName);
    if (!asyncOperation) {
        FallBackToMainMenu("the scene \"" + sceneName + "\" is not in the build list");
        co_return;
    }
    asyncOperation->allowSceneActivation = false;
    while (!asyncOperation->isDone()) {
        if (asyncOperation->failed()) {
            FallBackToMainMenu("loading \"" + sceneName + "\" failed");
            // FallBackToMainMenu has just emptied `asyncOperation`, so the routine must end here;
            // another turn of the loop would dereference null.
            co_return;
        }
        if (asyncOperation->discarded()) co_return;  // another load (the fade's) replaced it
        co_await NextFrame();
    }
}

void splash::FallBackToMainMenu(const std::string& why) {
    if (m_FellBack) return;
    m_FellBack = true;
    Log::Error("splash: " + why + "; opening \"" + kMainMenu + "\" instead");
    asyncOperation.reset();
    // With the fade, the hand-over loads the main menu anyway.
    if (!UseFade) SceneLoader::Current().LoadScene(kMainMenu);
}

void splash::OnPhysicsStep() {
    if (!Load) return;
    // The step that reaches the delay still returns below, so the hand-over comes one step later.
    // With a `Delay` of 0 this block never runs, and neither bar nor text is updated.
    if (loading_value < Delay) {
        loading_value += Time::deltaTime();
        if (UseSlider)
            if (Slider* bar = Loading_Slider.get()) bar->SetValue(loading_value);
        if (UseText) {
            if (TextLabel* text = loading_text.get()) {
                // 0 to 100 over the delay the scene gives; the last step may pass the delay a little.
                const float fraction = Delay > 0.0f ? std::min(loading_value / Delay, 1.0f) : 1.0f;
                // Truncation holds back 100% until the delay is reached: with a `Delay` of 4, 1
                // second gives "25%" and 3.99 seconds still "99%".
                TextFormat::AssignInt(m_Text, static_cast<int>(std::trunc(fraction * 100.0f)));
                m_Text += '%';
                text->text.assign(m_Text);
            }
        }
        return;
    }
    if (UseFade) {
        // Cleared before the routine starts, so the next physics step cannot start a second fade.
        Load = false;
        StartRoutine(Fade_Transition());
        return;
    }
    // The fallback has already asked for the main menu. Without this exit the null check below
    // would return on every step with `Load` still true.
    if (m_FellBack) {
        Load = false;
        return;
    }
    if (!asyncOperation) return;  // the load starts 2 s in; a shorter delay hands over then
    Load = false;
    asyncOperation->allowSceneActivation = true;
}

Routine splash::Fade_Transition() {
    if (SceneObject* fade = Fadeimg.get()) fade->SetActive(true);
    co_await Wait(kFadeWait);
    SceneLoader::Current().LoadScene(kMainMenu);
}

void load::Describe(TypeBuilder<load>& type) {
    type.Op("NOW", &load::NOW);
}

void load::OnStart() {
    // The string is the name under which Describe registers the method; keep the two the same.
    Invoke("NOW", kHideAfter);
}

void load::NOW() {
    sceneObject().SetActive(false);
}

}  // namespace hw
