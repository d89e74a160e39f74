#pragma once

namespace hw {
class TypeRegistry;
/// Registers the UI components: Canvas, RectTransform, UiGraphic (abstract base of Image and
/// TextLabel), UiControl (base of Button, Slider, Joystick, VirtualButton), PanelGroup and
/// InputDispatcher.
void RegisterUiTypes(TypeRegistry& registry);
}  // namespace hw
