#include <gtest/gtest.h>

#include <string>

#include "menus/Character_Selected_Manager.h"
#include "menus/ItemsManager.h"
#include "menus/MenuTestSupport.h"
#include "menus/SelectionManager.h"
#include "menus/SelectorManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/input/InputSystem.h"
#include "platform/kit/WeaponTrail.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/CarouselLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

namespace hw {
namespace {

using test::ActiveScene;
using test::Frames;

/// The game's character selection scene with `coins` in the store, started.
struct CharacterScreen {
    explicit CharacterScreen(int coins = 0, int owned = -1) {
        world.prefs().SetInt("coins", coins);
        if (owned >= 0) world.prefs().SetInt(kNames[owned], 1);
        EXPECT_TRUE(test::LoadBuildScene(world, "Character_Select"));
        Frames(world, 1);
    }
    SelectorManager& selector() { return world.Find<SelectorManager>("Carousel"); }
    SelectionManager& holder() { return world.Find<SelectionManager>("SelectionManager"); }
    bool Shown(const char* path) { return world.Object("SelectCanvas/" + std::string(path)).activeSelf(); }
    std::string Text(const char* path) {
        return world.Find<TextLabel>("SelectCanvas/" + std::string(path)).text;
    }
    Button& Arrow(const char* name) { return world.Find<Button>("SelectCanvas/" + std::string(name)); }
    bool ArrowOn(const char* name) {
        return Arrow(name).interactable && world.Find<Image>("SelectCanvas/" + std::string(name)).enabled();
    }
    void Click(const char* path) { world.Find<Button>("SelectCanvas/" + std::string(path)).Click(); }
    /// Browses one step and lets the step's tween give the arrows back.
    void Browse(bool next) {
        selector().Pressed(next);
        Frames(world, 30);
    }

    static constexpr const char* kNames[] = {"Default Skin", "Ember Sprite", "Frost Wisp", "Moss Knight",
                                             "Star Dancer"};
    TestWorld world;
};

// A fresh install owns only "Default Skin"; every other character shows "Locked", its price and Buy.
TEST(CharacterSelection, AFreshInstallOwnsOnlyTheDefaultSkin) {
    CharacterScreen screen;
    EXPECT_EQ(screen.world.prefs().GetInt("Default Skin"), 1);
    EXPECT_EQ(screen.Text("Name_Bar/Name"), "Default Skin");
    EXPECT_TRUE(screen.Shown("Select_Btn"));
    EXPECT_FALSE(screen.Shown("Purchase_Btn"));
    const int prices[] = {0, 200, 500, 800, 1200};
    for (int i = 1; i < 5; ++i) {
        screen.Browse(true);
        SCOPED_TRACE(CharacterScreen::kNames[i]);
        EXPECT_EQ(screen.Text("Name_Bar/Name"), "Locked");
        EXPECT_EQ(screen.Text("Price_bar/Price"), std::to_string(prices[i]));
        EXPECT_FALSE(screen.Shown("Select_Btn"));
        EXPECT_TRUE(screen.Shown("Purchase_Btn"));
        EXPECT_TRUE(screen.Shown("Lock_img"));
        EXPECT_TRUE(screen.Shown("Price_bar"));
    }
    EXPECT_EQ(screen.holder().Footer_Images[4]->sprite, screen.holder().Replace_Images[1]);
    EXPECT_EQ(screen.holder().Footer_Images[0]->sprite, screen.holder().Replace_Images[0]);
}

// Exactly the price buys the character and leaves 0; one coin less shows the notice and changes
// nothing. A second tap on Buy after a purchase neither charges again nor shows the notice.
TEST(CharacterSelection, BuyingTakesThePriceOnceAndNeverGoesBelowZero) {
    struct Case {
        int coins;
        bool bought;
    };
    for (const Case c : {Case{200, true}, Case{199, false}}) {
        SCOPED_TRACE(c.coins);
        CharacterScreen screen(c.coins);
        screen.Browse(true);
        screen.Click("Purchase_Btn");
        screen.selector().Purchase();  // the second finger of a double tap
        EXPECT_EQ(screen.world.prefs().GetInt("coins"), c.bought ? 0 : c.coins);
        EXPECT_EQ(screen.world.prefs().GetInt("Ember Sprite"), c.bought ? 1 : 0);
        EXPECT_EQ(screen.Shown("No_Coins"), !c.bought);
        EXPECT_EQ(screen.Text("CoinBox/Coins_Text"), std::to_string(c.bought ? 0 : c.coins));
        EXPECT_EQ(screen.Shown("Select_Btn"), c.bought);
        EXPECT_EQ(screen.Text("Name_Bar/Name"), c.bought ? "Ember Sprite" : "Locked");
        EXPECT_EQ(screen.world.log().ContainsSubstring("is already owned"), c.bought);
    }
}

// On the first item the left arrow is hidden and inert; a step right shows it; on the last item the
// right arrow is hidden. A press while the step's animation runs is ignored.
TEST(CharacterSelection, TheArrowsFollowTheEndsAndAPressDuringAStepIsIgnored) {
    CharacterScreen screen;
    EXPECT_FALSE(screen.ArrowOn("Left"));
    EXPECT_TRUE(screen.ArrowOn("Right"));
    screen.selector().Pressed(true);
    screen.selector().Pressed(true);  // before Allow_Click(true)
    EXPECT_EQ(screen.selector().IndexSelected, 1);
    EXPECT_TRUE(screen.ArrowOn("Left"));
    Frames(screen.world, 30);
    EXPECT_TRUE(screen.selector().Can_Click);
    for (int i = 0; i < 3; ++i) screen.Browse(true);
    EXPECT_EQ(screen.selector().IndexSelected, 4);
    EXPECT_FALSE(screen.ArrowOn("Right"));
    EXPECT_TRUE(screen.ArrowOn("Left"));
    // The carousel glides the shown character to the middle.
    Frames(screen.world, 60);
    EXPECT_FALSE(screen.selector().pressed);
    EXPECT_NEAR(screen.world.Object("Carousel/Star Dancer").transform().position().x, 0.0f, 1e-4f);
}

// A sideways drag over the characters browses like the arrows; a tap on a neighbour brings it in.
TEST(CharacterSelection, ASwipeOrATapOnANeighbourBrowses) {
    CharacterScreen screen;
    InputSystem& input = screen.world.input();
    input.SetScreenSize(1280, 720);
    input.TouchEvent(1, TouchPhase::Began, {800, 400});
    Frames(screen.world, 1);
    input.TouchEvent(1, TouchPhase::Moved, {500, 400});
    Frames(screen.world, 1);
    input.TouchEvent(1, TouchPhase::Ended, {500, 400});
    Frames(screen.world, 40);
    EXPECT_EQ(screen.selector().IndexSelected, 1);
    EXPECT_EQ(screen.Text("Name_Bar/Name"), "Locked");
    Frames(screen.world, 60);
    // Default Skin now stands to the left of the middle: a tap on it browses back.
    const Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    const Vec3 body = screen.world.Object("Carousel/Default Skin/Body").transform().position();
    const Vec3 screenPoint = camera->WorldToScreenPoint(body);
    const glm::vec2 at(screenPoint.x, screenPoint.y);
    input.TouchEvent(2, TouchPhase::Began, at);
    Frames(screen.world, 1);
    input.TouchEvent(2, TouchPhase::Ended, at);
    Frames(screen.world, 2);
    EXPECT_EQ(screen.selector().IndexSelected, 0);
}

// Choosing stores the index, writes the skin into the hero's materials, cuts input off and leaves
// for "Level_Select" after a second and the loading wait; a second tap chooses nothing more, and a
// locked character cannot be chosen.
TEST(CharacterSelection, ChoosingStoresTheIndexDressesTheHeroAndLeavesOnce) {
    CharacterScreen screen(0, 2);
    screen.Browse(true);
    screen.selector().Select();  // Ember Sprite is locked
    EXPECT_FALSE(screen.selector().chosen());
    screen.Browse(true);
    screen.Click("Select_Btn");
    screen.selector().Select();
    EXPECT_TRUE(screen.selector().chosen());
    EXPECT_EQ(screen.world.prefs().GetInt("Selected_Character"), 2);
    EXPECT_FALSE(screen.world.Object("EventSystem").activeSelf());
    const SelectionManager& holder = screen.holder();
    const ItemsManager& frost = screen.world.Find<ItemsManager>("Carousel/Frost Wisp");
    for (std::size_t i = 0; i < holder.Player_Mats.size(); ++i)
        EXPECT_EQ(holder.Player_Mats[i]->mainTexture(), frost.Skin_textures[i]);
    EXPECT_EQ(screen.world.log().Count("Screen view: Character Skin Selected = 2"), 1u);
    Frames(screen.world, 70);
    EXPECT_TRUE(screen.Shown("Loading"));
    Frames(screen.world, 125);
    EXPECT_EQ(ActiveScene(screen.world), "Level_Select");
}

// Earn_Coins adds exactly 500; Back returns to the main menu.
TEST(CharacterSelection, EarnCoinsAddsFiveHundredAndBackLeavesForTheMainMenu) {
    CharacterScreen screen(30);
    screen.Click("FreeCoins");
    EXPECT_EQ(screen.world.prefs().GetInt("coins"), 530);
    EXPECT_EQ(screen.Text("CoinBox/Coins_Text"), "530");
    screen.Click("Back");
    screen.Click("Back");
    Frames(screen.world, 125);
    EXPECT_EQ(ActiveScene(screen.world), "Main_Menu");
}

// With 7 items on a ring, neighbours are 51 degrees apart and each comes exactly to the front.
TEST(CharacterSelection, ARingOfSevenStepsByWholeDegrees) {
    std::string items;
    std::string refs;
    for (int i = 0; i < 7; ++i) {
        items += std::string(i ? "," : "") + R"({"id": "c)" + std::to_string(i) + R"(", "name": "C)" +
                 std::to_string(i) + R"(", "components": [{"type": "ItemsManager"}]})";
        refs += std::string(i ? "," : "") + R"({"object": "c)" + std::to_string(i) + R"("})";
    }
    TestWorld world(
        R"({"format": 1, "objects": [
      {"id": "holder", "name": "Holder", "components": [{"type": "SelectionManager", "Players": [)" +
        refs + R"(]}]},
      {"name": "Ring", "components": [{"type": "CarouselLayout", "shape": "Ring", "radius": 4, "items": [)" +
        refs +
        R"(]}, {"type": "SelectorManager", "GlobalVariables": {"object": "holder"}, "SelectionSpeed": 10}],
       "children": [)" +
        items + R"(]}]})");
    Frames(world, 1);
    SelectorManager& selector = world.Find<SelectorManager>("Ring");
    EXPECT_EQ(selector.angle, 51.0f);
    EXPECT_EQ(selector.distance, 2.0f);
    EXPECT_FALSE(world.Find<CarouselLayout>("Ring").enabled());
    for (int i = 0; i < 3; ++i) {
        selector.Allow_Click(true);
        selector.Pressed(true);
    }
    Frames(world, 120);
    EXPECT_FALSE(selector.pressed);
    EXPECT_NEAR(world.Object("Ring").transform().eulerAngles().y, 153.0f, 1e-3f);
    const Vec3 front = world.Object("Ring/C3").transform().position();
    EXPECT_NEAR(front.x, 0.0f, 1e-4f);
    EXPECT_NEAR(front.z, -4.0f, 1e-4f);
}

/// A gameplay-like scene with two characters' weapon materials and skins.
const char* const kHeroScene = R"({"format": 1, "objects": [
  {"id": "blade", "name": "Blade", "components": [{"type": "MeshRenderer", "mesh": "primitive:Cylinder", "materials": ["materials/Default.json"]}]},
  {"id": "trail", "name": "Trail", "components": [{"type": "WeaponTrail"}]},
  {"name": "Colours", "components": [{"type": "Character_Selected_Manager",
    "LightSaber_rend": {"object": "blade", "component": "MeshRenderer"}, "weapon_trail": {"object": "trail"},
    "Slash_Mat": ["materials/weapons/default_skin_slash.json", "materials/weapons/ember_sprite_slash.json", "materials/weapons/frost_wisp_slash.json"],
    "LightSaber_Mat": ["materials/weapons/default_skin_staff.json", "materials/weapons/ember_sprite_staff.json", "materials/weapons/frost_wisp_staff.json"],
    "Player_Mats": ["materials/Hero.json"],
    "Skins": [{"Skin_textures": ["sprites/skins/default_skin_body.png"]}, {"Skin_textures": ["sprites/skins/ember_sprite_body.png"]},
              {"Skin_textures": ["sprites/skins/frost_wisp_body.png"]}]}]}]})";

// In the level, character 2 colours the weapon with the third entries and dresses the hero in its
// skin; a stored index with no entry is logged and the first character is worn.
TEST(CharacterSelection, TheLevelColoursTheWeaponAndTheHeroByTheChoice) {
    struct Case {
        int stored;
        int worn;
    };
    for (const Case c : {Case{2, 2}, Case{0, 0}, Case{9, 0}, Case{-1, 0}}) {
        SCOPED_TRACE(c.stored);
        TestWorldOptions options;
        TestWorld world("", options);
        world.prefs().SetInt("Selected_Character", c.stored);
        ASSERT_TRUE(world.Load(kHeroScene));
        Frames(world, 1);
        const Character_Selected_Manager& colours = world.Find<Character_Selected_Manager>("Colours");
        const std::size_t n = static_cast<std::size_t>(c.worn);
        EXPECT_EQ(world.Find<WeaponTrail>("Trail").material, colours.Slash_Mat[n]);
        EXPECT_EQ(world.Find<Renderer>("Blade").material(), colours.LightSaber_Mat[n]);
        EXPECT_EQ(colours.Player_Mats[0]->mainTexture(), colours.Skins[n].Skin_textures[0]);
        EXPECT_EQ(world.log().ContainsSubstring("no character has the index"), c.stored != c.worn);
    }
}

}  // namespace
}  // namespace hw
