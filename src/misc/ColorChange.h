#pragma once
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/math/Color.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"

namespace hw {

/// A showcase colour swatch: releasing the pointer over it dresses the character's material in
/// `ColorTexture` and, with `SetLightOn`, lights it (the glowing emission map and the character light
/// in `LightColor`); without `SetLightOn` the light ends off and the emission map is `TextureNoilum`.
class ColorChange final : public Component {
public:
    static constexpr const char* kEmissionMap = "_EmissionMap";

    std::shared_ptr<Texture> ColorTexture;
    std::shared_ptr<Texture> TextureIlum;
    std::shared_ptr<Texture> TextureNoilum;
    std::shared_ptr<Material> ColorMaterial;
    bool SetLightOn = true;
    Ref<Light> CharLight;
    Color LightColor = Color::White();

    static void Describe(TypeBuilder<ColorChange>& type);

    void OnPointerUp() override;
};

}  // namespace hw
