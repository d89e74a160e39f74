/*
 * Handles the main menu's buttons: scene changes, external pages and the sound switch. Play and
 * Grid_Levels share one scene change, so whichever claims it first shuts out the other. The sound
 * state is taken from the engine's audio pause, and the switch copies it to two preferences; at
 * start only the picture is refreshed from it.
 */
#include "menus/Main_Menu_Manager.h"

#include "common/PreferenceKeys.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Sprite.h"
#include "platform/services/AdvertGlue.h"
#include "platform/services/Device.h"
#include "platform/services/UsageStatistics.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"

namespace hw {

void Main_Menu_Manager::Describe(TypeBuilder<Main_Menu_Manager>& type) {
    type.Field("ButtonSound", &Main_Menu_Manager::ButtonSound)
        .Field("loading", &Main_Menu_Manager::loading)
        .Field("SoundBtn", &Main_Menu_Manager::SoundBtn)
        .Field("Sound_Images", &Main_Menu_Manager::Sound_Images)
        .Field("Loading_Slider", &Main_Menu_Manager::Loading_Slider)
        .Field("GridLevels_Btn", &Main_Menu_Manager::GridLevels_Btn);
    type.Op("Play", &Main_Menu_Manager::Play)
        .Op("Grid_Levels", &Main_Menu_Manager::Grid_Levels)
        .Op("RateUs", &Main_Menu_Manager::RateUs)
        .Op("MoreGames", &Main_Menu_Manager::MoreGames)
        .Op("Privacy_policy", &Main_Menu_Manager::Privacy_policy)
        .Op("Sound_On_OFF", &Main_Menu_Manager::Sound_On_OFF)
        .Op("Sound_Checker", &Main_Menu_Manager::Sound_Checker)
        .Op("LoadNewScene", &Main_Menu_Manager::LoadNewScene);
    type.State("loadingScene", [](const Main_Menu_Manager& m) { return m.m_Change.busy(); });
}

void Main_Menu_Manager::OnStart() {
    // The loading panel's wait runs in game time, so a time scale of 0 carried over from a paused
    // level would keep the change from ever reaching its load.
    Time::SetTimeScale(1.0f);
    Sound_Checker();
    if (SceneObject* grid = GridLevels_Btn.get())
        grid->SetActive(PreferenceStore::Current().GetInt(kGridLevelsOption) != 0);
    UsageStatistics::ReportScreenView("In Main_Menu");
}

void Main_Menu_Manager::PlayButtonSound() {
    if (AudioSource* sound = ButtonSound.get()) sound->Play();
}

void Main_Menu_Manager::Play() {
    if (m_Change.busy()) return;  // a double tap opens the next screen once and asks for one advert
    // Claims the change at once, before the advert is asked for, so a second tap during the advert
    // is already refused by the check above.
    LoadNewScene(kCharacterSelect);
    AdvertGlue::ShowInterstitial();
}

void Main_Menu_Manager::Grid_Levels() {
    // Sounds even while a change is running; the refusal happens inside LoadNewScene.
    PlayButtonSound();
    LoadNewScene(kGridLevels);
}

void Main_Menu_Manager::LoadNewScene(const std::string& sceneName) {
    // Run does not check the claim itself, so it may start only after Begin has returned true.
    if (!m_Change.Begin("Main_Menu_Manager", sceneName)) return;
    StartRoutine(m_Change.Run("Main_Menu_Manager", sceneName, MenuSceneChange::kMenuWait, loading,
                              Loading_Slider, Ref<SceneObject>()));
}

void Main_Menu_Manager::RateUs() {
    AdvertGlue::OpenRatingPage();
    PlayButtonSound();
}

void Main_Menu_Manager::MoreGames() {
    AdvertGlue::OpenMoreGamesPage();
    PlayButtonSound();
}

void Main_Menu_Manager::Privacy_policy() {
    const bool mainStore = PreferenceStore::Current().GetInt(PreferenceKeys::AmazonAds) == 0;
    Device::Current().OpenURL(mainStore ? kPrivacyPolicyLink : "");
}

void Main_Menu_Manager::ShowSoundState(bool paused) {
    SceneObject* button = SoundBtn.get();
    if (!button) return;
    Image* image = button->GetComponent<Image>();
    const std::size_t index = paused ? 1 : 0;
    // With fewer than two pictures the missing state leaves the current sprite in place.
    if (image && index < Sound_Images.size()) image->sprite = Sound_Images[index];
}

void Main_Menu_Manager::Sound_On_OFF() {
    PlayButtonSound();
    // Flips the engine's actual state, not a stored one, so the switch works even if the
    // preferences disagree with it.
    const bool paused = !Audio::paused();
    Audio::SetPaused(paused);
    ShowSoundState(paused);
    // The level's settings read "Sound" when they start; writing it here keeps the two in step.
    PreferenceStore& prefs = PreferenceStore::Current();
    // The two keys have opposite senses: pausing stores 1.0 in the first and 0 in the second.
    prefs.SetFloat(PreferenceKeys::Sound, paused ? 1.0f : 0.0f);
    prefs.SetInt(PreferenceKeys::SoundOn, paused ? 0 : 1);
}

void Main_Menu_Manager::Sound_Checker() {
    ShowSoundState(Audio::paused());
}

}  // namespace hw
