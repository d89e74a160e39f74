/*
 * Opens the level buttons the stored progress allows and leads from a tapped level, or Back, to
 * the next scene. At start the progress is optionally preset, then the buttons are unlocked and
 * the newest one animated. Both exits pass through LoadNewScene, which claims the shared scene
 * change before starting its routine.
 */
#include "menus/Level_Selection.h"

#include "common/PreferenceKeys.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/tween/TweenPlayer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"

namespace hw {

void Level_Selection::Describe(TypeBuilder<Level_Selection>& type) {
    type.Field("loading", &Level_Selection::loading)
        .Field("Loading_Slider", &Level_Selection::Loading_Slider)
        .Field("Levels", &Level_Selection::Levels)
        .Field("Btn_Sound", &Level_Selection::Btn_Sound)
        .Field("use_Input_Pref", &Level_Selection::use_Input_Pref)
        .Field("Pref", &Level_Selection::Pref);
    type.Op("lock_Cherker", &Level_Selection::lock_Cherker)
        .Op("Level_Function", &Level_Selection::Level_Function)
        .Op("Back", &Level_Selection::Back)
        .Op("LoadNewScene", &Level_Selection::LoadNewScene);
    type.State("loadingScene", [](const Level_Selection& s) { return s.m_Change.busy(); });
}

void Level_Selection::OnStart() {
    // Has to come before lock_Cherker, which reads the same preference. It overwrites the stored
    // progress on every start of the screen.
    if (use_Input_Pref) PreferenceStore::Current().SetInt(PreferenceKeys::UnlockLevel, Pref);
    lock_Cherker();
}

void Level_Selection::lock_Cherker() {
    const PreferenceStore& prefs = PreferenceStore::Current();
    // The bound is inclusive: a stored 2 opens levels 0, 1 and 2, and a negative value opens none.
    // This loop only unlocks, so the scene must supply the buttons locked.
    for (int i = 0; i <= prefs.GetInt(PreferenceKeys::UnlockLevel) && i < static_cast<int>(Levels.size());
         ++i) {
        SceneObject* level = Levels[static_cast<std::size_t>(i)].get();
        if (!level) continue;
        if (Button* button = level->GetComponent<Button>()) button->interactable = true;
        // A button with fewer than three children has no lock icon to hide.
        if (level->transform().childCount() > kLockChild)
            level->transform().GetChild(kLockChild)->sceneObject().SetActive(false);
    }
    const int newest = prefs.GetInt(PreferenceKeys::UnlockLevel);
    // A value past the last button has still opened every level above, but there is no single
    // newest one to animate.
    if (newest == kNoHighlight || newest < 0 || newest >= static_cast<int>(Levels.size())) return;
    if (SceneObject* level = Levels[static_cast<std::size_t>(newest)].get())
        if (TweenPlayer* tweens = level->GetComponent<TweenPlayer>()) tweens->RestartAll();
}

void Level_Selection::PlayButtonSound() {
    if (AudioSource* sound = Btn_Sound.get()) sound->Play();
}

void Level_Selection::Level_Function(int Index) {
    if (m_Change.busy()) return;  // a double tap stores one level and starts one load
    // Stored ahead of the load, so the choice is in place before the next scene can start.
    PreferenceStore::Current().SetInt(PreferenceKeys::Activity, Index);
    LoadNewScene(kGameplay);
    PlayButtonSound();
}

void Level_Selection::Back() {
    if (m_Change.busy()) return;
    LoadNewScene(kBackScene);
    PlayButtonSound();
}

void Level_Selection::LoadNewScene(const std::string& sceneName) {
    if (!m_Change.Begin("Level_Selection", sceneName)) return;
    StartRoutine(
        m_Change.Run("Level_Selection", sceneName, kWait, loading, Loading_Slider, Ref<SceneObject>()));
}

}  // namespace hw
