#pragma once
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/ui/RectTransform.h"

namespace hw {

enum class CanvasRenderMode : std::uint8_t { ScreenSpaceOverlay, WorldSpace };
enum class CanvasScaleMode : std::uint8_t { ConstantPixelSize, ScaleWithScreenSize };

HW_ENUM_NAMES(CanvasRenderMode, {"ScreenSpaceOverlay", CanvasRenderMode::ScreenSpaceOverlay},
              {"WorldSpace", CanvasRenderMode::WorldSpace});
HW_ENUM_NAMES(CanvasScaleMode, {"ConstantPixelSize", CanvasScaleMode::ConstantPixelSize},
              {"ScaleWithScreenSize", CanvasScaleMode::ScaleWithScreenSize});

/// The root of a UI hierarchy. A screen-space canvas covers the input system's screen; its layout
/// units are pixels divided by `scale()`, so a layout made for `referenceResolution` keeps its
/// proportions on other screens. A world-space canvas lies in its object's x-y plane, sized by its
/// own RectTransform in local units (enemy health bars); it is drawn but takes no pointer input.
/// Canvases draw in increasing `sortingOrder`; within one, later siblings draw over earlier ones and
/// children over their parents. A canvas below another canvas is laid out as a plain element.
class Canvas final : public Component {
public:
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    CanvasScaleMode scaleMode = CanvasScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;
    Vec2 referenceResolution{1280.0f, 720.0f};
    /// 0 matches the reference width, 1 its height, in between a blend (in log space).
    float matchWidthOrHeight = 0.0f;
    int sortingOrder = 0;

    /// Screen pixels per layout unit.
    float scale() const;
    /// The canvas rectangle in layout units.
    Vec2 size() const;
    /// The frame of the canvas itself (its children are laid out in `rect`).
    UiFrame rootFrame() const;
    bool isRootCanvas() const;
    bool isScreenSpace() const { return renderMode == CanvasRenderMode::ScreenSpaceOverlay; }

    void OnActivate() override;
    void OnDeactivate() override;

    static void Describe(TypeBuilder<Canvas>& type);
};

}  // namespace hw
