#pragma once
#include <vector>

#include "menus/MenuSceneChange.h"
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

class AudioSource;
class SceneObject;
class Slider;

/// The grid level screen: one button per level, open up to the preference "Unlock_Level" (its own
/// key, which the level flow never raises; `use_Input_Pref` presets it to `Pref`), the newest open
/// level drawing the eye with its attention tween. A level's button stores its index in "Activity"
/// and loads "Gameplay"; Back loads "Charcter_Selection", a name the build list gives the
/// character selection scene as well.
///
/// One scene change at a time: a double tap on a level stores one level and starts one load.
class Level_Selection final : public Component {
public:
    static constexpr const char* kGameplay = "Gameplay";
    static constexpr const char* kBackScene = "Charcter_Selection";
    static constexpr float kWait = 1.5f;
    /// At this "Unlock_Level" no level is highlighted.
    static constexpr int kNoHighlight = 9;
    /// The lock icon's child index on each button.
    static constexpr int kLockChild = 2;

    Ref<SceneObject> loading;
    Ref<Slider> Loading_Slider;
    std::vector<Ref<SceneObject>> Levels;
    Ref<AudioSource> Btn_Sound;
    bool use_Input_Pref = false;
    int Pref = 0;

    void lock_Cherker();
    void Level_Function(int Index);
    void Back();
    void LoadNewScene(const std::string& sceneName);

    const MenuSceneChange& sceneChange() const { return m_Change; }

    static void Describe(TypeBuilder<Level_Selection>& type);
    void OnStart() override;

private:
    void PlayButtonSound();
    MenuSceneChange m_Change;
};

}  // namespace hw
