/*
 * Makes the menu components known to the type registry, each under a string name and with its base
 * type. A new menu component needs its own line here as well as a Describe method.
 */
#include "menus/MenuTypes.h"

#include "menus/Character_Selected_Manager.h"
#include "menus/Home_Button.h"
#include "menus/ItemsManager.h"
#include "menus/KitSwitch.h"
#include "menus/Level_Selection.h"
#include "menus/Main_Menu_Manager.h"
#include "menus/MenuMusic.h"
#include "menus/ScrollSnapRect.h"
#include "menus/SelectionManager.h"
#include "menus/SelectorManager.h"
#include "menus/splash.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

void RegisterMenuTypes(TypeRegistry& registry) {
    registry.Register<splash, Component>("splash");
    registry.Register<load, Component>("load");
    registry.Register<Main_Menu_Manager, Component>("Main_Menu_Manager");
    registry.Register<ItemsManager, Component>("ItemsManager");
    registry.Register<SelectionManager, Component>("SelectionManager");
    registry.Register<SelectorManager, Component>("SelectorManager");
    registry.Register<Character_Selected_Manager, Component>("Character_Selected_Manager");
    registry.Register<Level_Selection, Component>("Level_Selection");
    registry.Register<ScrollSnapRect, Component>("ScrollSnapRect");
    registry.Register<MenuMusic, Component>("MenuMusic");
    registry.Register<Home_Button, Component>("Home_Button");
    registry.Register<KitSwitch, Component>("KitSwitch");
    // Both switches name KitSwitch as their base, not Component. Their own Describe methods are
    // empty, so the image, sprites, click sound and Toggle are described only by KitSwitch, which
    // is why that abstract class is registered too.
    registry.Register<MusicSwitch, KitSwitch>("MusicSwitch");
    registry.Register<SoundSwitch, KitSwitch>("SoundSwitch");
}

}  // namespace hw
