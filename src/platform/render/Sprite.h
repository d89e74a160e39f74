#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/FieldTraits.h"
#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/render/Texture.h"

namespace hw {

/// Shapes a sprite can be drawn as without an image file: handy for dots, hearts, stars and panels.
enum class SpriteShape : std::uint8_t { Rectangle, RoundedRectangle, Circle, Ring, Triangle, Heart, Star };

HW_ENUM_NAMES(SpriteShape, {"Rectangle", SpriteShape::Rectangle},
              {"RoundedRectangle", SpriteShape::RoundedRectangle}, {"Circle", SpriteShape::Circle},
              {"Ring", SpriteShape::Ring}, {"Triangle", SpriteShape::Triangle}, {"Heart", SpriteShape::Heart},
              {"Star", SpriteShape::Star});

/// Settings of a generated shape. Sizes are in pixels.
struct SpriteShapeSettings {
    SpriteShape shape = SpriteShape::Rectangle;
    int width = 64;
    int height = 64;
    Color color = Color::White();
    float cornerRadius = 8.0f;  // RoundedRectangle
    float thickness = 8.0f;     // Ring
};

/// A picture for UI images: a rectangle of a texture with a pivot. Loaded from a PNG (the whole
/// image), from a sprite file naming a PNG and a rectangle, or generated from a shape (edges are
/// anti-aliased into the alpha channel, so an image's colour tints it). Shared like any asset.
class Sprite {
public:
    std::string name;
    std::shared_ptr<Texture> texture;
    /// In texture pixels, origin bottom-left.
    Rect rect;
    /// 0..1 within the rectangle.
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;

    /// A sprite over the whole texture.
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture);
    static std::shared_ptr<Sprite> Generate(const SpriteShapeSettings& settings);
    /// Reads a PNG or a sprite file (docs/render-data.md); nullptr with `problem` set when unusable.
    static std::shared_ptr<Sprite> LoadFile(const std::string& resolvedPath, const std::string& authoredPath,
                                            std::string& problem);
};

template <>
struct AssetLoader<Sprite> {
    static std::shared_ptr<Sprite> Load(const std::string& resolvedPath, const std::string& authoredPath,
                                        std::string& problem) {
        return Sprite::LoadFile(resolvedPath, authoredPath, problem);
    }
};

}  // namespace hw
