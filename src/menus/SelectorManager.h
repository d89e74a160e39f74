#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/math/Math.h"

namespace hw {

class CarouselLayout;
class ItemsManager;
class SelectionManager;
class Transform;

/// The character carousel: browsing with the arrows (or a swipe, or a tap on a neighbour), the lock,
/// price and name display of the shown character, buying with coins and choosing. One per scene,
/// reachable as `Instance()`; the carousel layout (`CarouselLayout`) sits on the same object.
///
/// Each action happens once: a purchase of a character that is already owned does nothing (a second
/// tap on Buy never shows the not-enough-coins notice nor charges twice); after a choice nothing more
/// is bought or chosen; a locked character cannot be chosen. Coins never go below 0 through a
/// purchase.
class SelectorManager final : public Component {
public:
    static constexpr const char* kMainMenu = "Main_Menu";
    static constexpr const char* kLevelSelect = "Level_Select";
    static constexpr int kReward = 500;
    /// Seconds of game time between choosing and leaving for the level screen.
    static constexpr float kLeaveDelay = 1.0f;
    /// Height of the confetti spawned on choosing.
    static constexpr float kConfettiHeight = 0.65f;

    static Ref<SelectorManager> Instance();

    Ref<SelectionManager> GlobalVariables;
    float SelectionSpeed = 5.0f;
    int FirstItem = 1;
    bool FrameCamera = false;
    int IndexSelected = 0;
    int previous_Index = 0;
    bool pressed = false;
    bool Can_Click = true;
    Vec3 Confetti_pos{0.0f};
    float angle = 0.0f;
    float distance = 0.0f;
    Ref<ItemsManager> current;
    Ref<ItemsManager> itemScript;
    /// A horizontal drag longer than this fraction of the screen width browses one step.
    float SwipeFraction = 0.08f;

    void Pressed(bool next);
    void Purchase();
    void Select();
    void Allow_Click(bool Clickable);
    void Back();
    void To_NextScene();
    void Earn_Coins();
    void RateUs();
    void Locked_Checker();
    void UpdateValues();
    /// Browses one step towards `item` (a tap on a character that is not in front).
    void Show(const ItemsManager& item);

    int itemCount() const;
    bool chosen() const { return m_Chosen; }

    static void Describe(TypeBuilder<SelectorManager>& type);
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

private:
    ItemsManager* ItemAt(int index) const;
    /// True when the browse arrow for this direction would take the press.
    bool CanBrowse(bool next) const;
    void TrackSwipe();
    void TapAt(Vec2 screenPoint);
    Vec3 LinePlace(int index) const;

    Ref<CarouselLayout> m_Layout;
    Ref<Transform> m_MenuCamera;
    Vec3 m_CameraStart{0.0f};
    bool m_Chosen = false;
    bool m_SwipeTracking = false;
    float m_SwipeStartX = 0.0f;
    static Ref<SelectorManager> s_Instance;
};

}  // namespace hw
