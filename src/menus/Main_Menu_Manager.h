#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "menus/MenuSceneChange.h"
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

class AudioSource;
class SceneObject;
class Slider;
class Sprite;

/// The main menu: Play (character selection behind a loading bar), rate, more games, the privacy
/// policy and the sound switch. Its operations are bound to the menu's buttons.
///
/// The sound switch is the engine's global audio pause, and it also writes the preference "Sound"
/// (1 paused, 0 on) and "sound_on", so the level's settings, which read "Sound", keep the child's
/// choice instead of switching the sound back on. Play starts one scene change: a second tap while
/// the bar runs does nothing.
///
/// The grid level screen is a second way in: `GridLevels_Btn` shows only when the preference
/// "Menus.GridLevels" is non-zero (`--pref Menus.GridLevels=1`), and its `Grid_Levels()` opens the
/// scene "Level_Grid".
class Main_Menu_Manager final : public Component {
public:
    static constexpr const char* kCharacterSelect = "Character_Select";
    static constexpr const char* kGridLevels = "Level_Grid";
    static constexpr std::string_view kGridLevelsOption = "Menus.GridLevels";
    static constexpr const char* kPrivacyPolicyLink = "https://hollowick.example/privacy-policy.html";

    Ref<AudioSource> ButtonSound;
    Ref<SceneObject> loading;
    Ref<SceneObject> SoundBtn;
    /// [0] sound on, [1] sound off.
    std::vector<std::shared_ptr<Sprite>> Sound_Images;
    Ref<Slider> Loading_Slider;
    /// The button to the grid level screen, shown only with the option set.
    Ref<SceneObject> GridLevels_Btn;

    void Play();
    void Grid_Levels();
    void RateUs();
    void MoreGames();
    void Privacy_policy();
    void Sound_On_OFF();
    void Sound_Checker();
    void LoadNewScene(const std::string& sceneName);

    const MenuSceneChange& sceneChange() const { return m_Change; }

    static void Describe(TypeBuilder<Main_Menu_Manager>& type);
    void OnStart() override;

private:
    void PlayButtonSound();
    void ShowSoundState(bool paused);

    MenuSceneChange m_Change;
};

}  // namespace hw
