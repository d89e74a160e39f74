/*
 * Applies one colour swatch to a shared material and a character light when the pointer is
 * released. Both must be set, or nothing is changed.
 */
#include "misc/ColorChange.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace hw {

void ColorChange::Describe(TypeBuilder<ColorChange>& type) {
    type.Field("ColorTexture", &ColorChange::ColorTexture)
        .Field("TextureIlum", &ColorChange::TextureIlum)
        .Field("TextureNoilum", &ColorChange::TextureNoilum)
        .Field("ColorMaterial", &ColorChange::ColorMaterial)
        .Field("SetLightOn", &ColorChange::SetLightOn)
        .Field("CharLight", &ColorChange::CharLight)
        .Field("LightColor", &ColorChange::LightColor);
}

void ColorChange::OnPointerUp() {
    if (!ColorMaterial || !CharLight) {
        // Only one missing reference is named: with both unset, the message says ColorMaterial.
        Log::Warning("ColorChange on " + sceneObject().path() + ": " +
                     (ColorMaterial ? "CharLight" : "ColorMaterial") + " is not set");
        return;
    }
    // The material is the shared asset: every renderer dressed in it changes together.
    ColorMaterial->SetMainTexture(ColorTexture);
    CharLight->SetEnabled(true);
    ColorMaterial->SetTexture(kEmissionMap, TextureIlum);
    CharLight->color = LightColor;
    // The lit state is applied first in either case, and this block then overrides it.
    // `LightColor` therefore stays on the light even when it ends switched off.
    if (!SetLightOn) {
        CharLight->SetEnabled(false);
        ColorMaterial->SetTexture(kEmissionMap, TextureNoilum);
    }
}

}  // namespace hw
