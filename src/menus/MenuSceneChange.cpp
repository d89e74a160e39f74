/*
 * Carries a menu from tap to new scene in two steps: Begin claims the change synchronously, then
 * Run waits, loads and moves the bar frame by frame. Only Fail releases the claim; after a
 * successful load it stays held, so late taps are still refused.
 */
#include "menus/MenuSceneChange.h"

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Slider.h"

namespace hw {

bool MenuSceneChange::Begin(const char* who, const std::string& sceneName) {
    if (m_Busy) {
        Log::Info(std::string(who) + ": a scene is already loading; \"" + sceneName + "\" is ignored");
        return false;
    }
    m_Busy = true;
    return true;
}

void MenuSceneChange::Fail(const std::string& who, const std::string& why, const Ref<SceneObject>& panel,
                           const Ref<SceneObject>& inputDispatcher) {
    Log::Error(who + ": " + why + "; the menu stays");
    if (SceneObject* p = panel.get()) p->SetActive(false);
    if (SceneObject* d = inputDispatcher.get()) d->SetActive(true);
    m_Operation.reset();
    m_Busy = false;
}

Routine MenuSceneChange::Run(std::string who, std::string sceneName, float wait, Ref<SceneObject> panel,
                             Ref<Slider> bar, Ref<SceneObject> inputDispatcher) {
    if (SceneObject* p = panel.get()) p->SetActive(true);
    // Clears what a failed earlier try left on the bar.
    if (Slider* b = bar.get()) b->SetValue(0.0f);
    co_await Wait(wait);
    m_Operation = SceneLoader::Current().LoadSceneAsync(sceneName);
    if (!m_Operation) {
        Fail(who, "the scene \"" + sceneName + "\" is not in the build list", panel, inputDispatcher);
        co_return;
    }
    m_Operation->allowSceneActivation = true;
    while (!m_Operation->isDone()) {
        // Checked every frame, since a failed load might never report done and the loop would not
        // end.
        if (m_Operation->failed() || m_Operation->discarded()) {
            Fail(who, "loading \"" + sceneName + "\" failed", panel, inputDispatcher);
            co_return;
        }
        // Progress 0.45 shows as a half-full bar; anything above 0.9 is clamped to 1.
        if (Slider* b = bar.get()) b->SetValue(Clamp01(m_Operation->progress() / kLoadedProgress));
        co_await NextFrame();
    }
}

}  // namespace hw
