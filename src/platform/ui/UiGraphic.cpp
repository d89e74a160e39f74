/*
 * Derives a graphic's opacity and screen rectangle from its place in the hierarchy at each call.
 */
#include "platform/ui/UiGraphic.h"

#include "platform/engine/SceneObject.h"
#include "platform/ui/PanelGroup.h"
#include "platform/ui/RectTransform.h"

namespace hw {

float UiGraphic::effectiveAlpha() const {
    // The colour's alpha is clamped first, so 1.5 under a group at 0.5 gives 0.5.
    return Clamp01(color.a) * PanelGroup::AlphaAt(sceneObject());
}

Rect UiGraphic::screenRect() const {
    return UiFrame::Of(sceneObject()).screenRect();
}

void UiGraphic::Describe(TypeBuilder<UiGraphic>& type) {
    type.Field("color", &UiGraphic::color).Field("raycastTarget", &UiGraphic::raycastTarget);
    type.Op("SetColor", &UiGraphic::SetColor);
    type.State("effectiveAlpha", [](const UiGraphic& g) { return g.effectiveAlpha(); });
}

}  // namespace hw
