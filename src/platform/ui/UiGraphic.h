#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/math/Color.h"
#include "platform/math/Rect.h"

namespace hw {

/// What images and text labels share: a colour, and whether the graphic catches the pointer.
/// Switching the component off hides it and lets the pointer through.
class UiGraphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    void SetColor(Color value) { color = value; }
    /// The alpha it is drawn with: its colour's alpha times the enclosing panel groups' opacity.
    float effectiveAlpha() const;
    Rect screenRect() const;

    static void Describe(TypeBuilder<UiGraphic>& type);
};

}  // namespace hw
