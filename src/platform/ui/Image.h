#pragma once
#include <memory>

#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/ui/UiGraphic.h"

namespace hw {

/// A picture filling its rectangle, tinted by `color`: the sprite, or failing that the raw
/// `texture`, or failing both a plain rectangle of the colour (full-screen fades).
class Image final : public UiGraphic {
public:
    std::shared_ptr<Sprite> sprite;
    std::shared_ptr<Texture> texture;
    /// Keep the picture's proportions inside the rectangle instead of stretching it.
    bool preserveAspect = false;

    void SetSprite(std::shared_ptr<Sprite> value) { sprite = std::move(value); }
    void SetTexture(std::shared_ptr<Texture> value) { texture = std::move(value); }

    static void Describe(TypeBuilder<Image>& type) {
        type.Field("sprite", &Image::sprite)
            .Field("texture", &Image::texture)
            .Field("preserveAspect", &Image::preserveAspect);
    }
};

}  // namespace hw
