#pragma once
#include <memory>
#include <string>
#include <vector>

#include "menus/MenuSceneChange.h"
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

class AudioSource;
class Image;
class Material;
class SceneObject;
class Slider;
class Sprite;
class StateMachine;
class Template;
class Transform;

/// The character selection scene's shared holder: the widgets and sounds the carousel controller
/// (`SelectorManager`) works with, the coin display, a showcase copy that can turn on a turntable,
/// and the scene change. One scene change at a time (see `MenuSceneChange`).
class SelectionManager final : public Component {
public:
    /// `Sounds` entries: click, bought or chosen, browse, (unused), not enough coins.
    static constexpr std::size_t kClickSound = 0;
    static constexpr std::size_t kChosenSound = 1;
    static constexpr std::size_t kBrowseSound = 2;
    static constexpr std::size_t kNoCoinsSound = 4;

    Ref<Transform> PosInMainScreen;
    Ref<Transform> ItemSelected;
    bool TurnTable = false;
    float Speed = 10.0f;
    std::vector<Ref<SceneObject>> Players;
    Ref<SceneObject> Select_Btn;
    Ref<SceneObject> Purchase_Btn;
    Ref<SceneObject> Price_bar;
    Ref<SceneObject> Coins_Text;
    Ref<SceneObject> Left;
    Ref<SceneObject> Right;
    Ref<SceneObject> loading;
    std::shared_ptr<Template> Confetti;
    Ref<SceneObject> Lock_img;
    Ref<SceneObject> No_Coins;
    Ref<SceneObject> Event_System;
    Ref<StateMachine> Name_Bar;
    std::vector<Ref<AudioSource>> Sounds;
    Ref<Slider> Loading_Slider;
    std::vector<std::shared_ptr<Sprite>> Replace_Images;
    std::vector<Ref<Image>> Footer_Images;
    std::vector<std::shared_ptr<Material>> Player_Mats;

    void Update_Coins();
    void SelectedCharacter(Transform* Item);
    void Children(bool state);
    void Scene_To_Load(const std::string& Scene_Name);
    void RateUs();
    void LoadNewScene(const std::string& sceneName);

    /// Plays `Sounds[index]` when it exists.
    void PlaySound(std::size_t index) const;
    const MenuSceneChange& sceneChange() const { return m_Change; }

    static void Describe(TypeBuilder<SelectionManager>& type);
    void OnStart() override;
    void OnFrame() override;

private:
    MenuSceneChange m_Change;
    std::string m_CoinsText;  // reused, so refreshing the label allocates only when it grows
};

}  // namespace hw
