#pragma once
#include <memory>
#include <vector>

#include "menus/MenuSceneChange.h"
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

class AudioSource;
class Image;
class RectTransform;
class SceneObject;
class Slider;
class Sprite;

/// The paged level screen: one card per level side by side in `Content`, a page dot per card and
/// one Play button. Cards are open up to the preference "Unlocked_Level", which the level's HUD raises
/// when a level is completed. The child swipes the cards (a fast flick of `fastSwipeThresholdDistance`
/// pixels within `fastSwipeThresholdTime` seconds, or a drag past half a page) or taps the arrows or
/// the dots; the page shown is `_currentPage`, and Play chooses it.
///
/// One scene change at a time, and a locked level cannot be chosen: a choice of a card that is still
/// locked (a stale button, an authored call) is logged and changes nothing.
class ScrollSnapRect final : public Component {
public:
    static constexpr const char* kGameplay = "Gameplay";
    static constexpr const char* kCharacterSelect = "Character_Select";
    /// The lock icon's child index on each card.
    static constexpr int kLockChild = 1;

    static Ref<ScrollSnapRect> Instance();

    std::vector<Ref<SceneObject>> Levels;
    std::vector<Ref<Image>> Footer_Images;
    std::vector<std::shared_ptr<Sprite>> Replace_Images;
    Ref<AudioSource> Button_Sound;
    Ref<AudioSource> Select_Sound;
    Ref<SceneObject> Select_Btn;
    Ref<SceneObject> Loading;
    Ref<SceneObject> Event_System;
    Ref<Slider> Loading_Slider;

    // The page scroll.
    /// The element that holds the cards, one page width apart; it slides to show the current page.
    Ref<RectTransform> Content;
    float fastSwipeThresholdDistance = 100.0f;
    float fastSwipeThresholdTime = 0.3f;
    float decelerationRate = 10.0f;
    int startingPage = 0;
    std::shared_ptr<Sprite> selectedPage;
    std::shared_ptr<Sprite> unselectedPage;
    Ref<SceneObject> pageSelectionIcons;

    void Unlocker();
    void Unlocker_Checker();
    void Update_FootBar();
    void Select_Level(int index);
    /// Chooses the card shown (the Play button).
    void Select_Current();
    void Back();
    void RateUs();
    void LoadNewScene(const std::string& sceneName);
    /// Shows card `page` (clamped to the cards), with its dot, lock and button.
    void SetPage(int page);
    void NextScreen();
    void PreviousScreen();

    int currentPage() const { return _currentPage; }
    bool Unlocked(int index) const;
    const MenuSceneChange& sceneChange() const { return m_Change; }

    static void Describe(TypeBuilder<ScrollSnapRect>& type);
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

private:
    float PageWidth() const;
    void TrackDrag();

    int _currentPage = 0;
    MenuSceneChange m_Change;
    bool m_Dragging = false;
    float m_DragStartX = 0.0f;
    float m_DragStartTime = 0.0f;
    float m_DragOffset = 0.0f;  // layout units the content follows the finger by
    static Ref<ScrollSnapRect> s_Instance;
};

}  // namespace hw
