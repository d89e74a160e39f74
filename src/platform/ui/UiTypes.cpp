/*
 * Enters the UI component types in the registry passed in, giving for a type its C++ base and the
 * string name it goes by.
 */
#include "platform/ui/UiTypes.h"

#include "platform/engine/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CarouselLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputDispatcher.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/PanelGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/VirtualButton.h"

namespace hw {

void RegisterUiTypes(TypeRegistry& registry) {
    registry.Register<Canvas, Component>("Canvas");
    registry.Register<RectTransform, Component>("RectTransform");
    // UiGraphic and UiControl go in ahead of the types that name them as base, so a base is
    // already in the registry when Image, Button and the others refer to it. Keep that order when
    // adding a type.
    registry.Register<UiGraphic, Component>("UiGraphic");
    registry.Register<Image, UiGraphic>("Image");
    registry.Register<TextLabel, UiGraphic>("TextLabel");
    registry.Register<UiControl, Component>("UiControl");
    registry.Register<Button, UiControl>("Button");
    registry.Register<Slider, UiControl>("Slider");
    registry.Register<Joystick, UiControl>("Joystick");
    registry.Register<VirtualButton, UiControl>("VirtualButton");
    registry.Register<PanelGroup, Component>("PanelGroup");
    registry.Register<InputDispatcher, Component>("InputDispatcher");
    registry.Register<CarouselLayout, Component>("CarouselLayout");
}

}  // namespace hw
