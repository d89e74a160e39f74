/*
 * Checks how images become textures and sprites: PNG files, shapes drawn at run time, and JSON
 * files that name either one. Pixel rows count from the bottom, so y = 0 is the lowest row.
 * Loaders called directly return null and fill a problem string on failure, while sprites loaded
 * through a scene report in the world's log and make the scene fail. Sprites and materials that
 * name the same PNG must end up with one Texture, which is checked by comparing pointers.
 */
#include "platform/render/Sprite.h"

#include <gtest/gtest.h>

#include "TestWorld.h"
#include "platform/prefs/ScratchDirectory.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"

namespace hw {
namespace {

TEST(Textures, PngRowsAreStoredBottomUp) {
    std::string problem;
    const auto checker = Texture::LoadPng(HW_SOURCE_DIR "/content/sprites/Checker.png", problem);
    ASSERT_TRUE(checker) << problem;
    EXPECT_EQ(checker->width(), 8);
    EXPECT_EQ(checker->height(), 8);
    EXPECT_EQ(checker->GetPixel(0, 7), Color::Red()) << "the file's first row is the top row";
    EXPECT_NE(checker->GetPixel(0, 0), Color::Red());
    // The valid columns are 0 to 7; reading column 8 gives Clear instead of wrapping round or
    // failing.
    EXPECT_EQ(checker->GetPixel(8, 0), Color::Clear()) << "outside the image";

    ScratchDirectory dir;
    dir.Write("bad.png", "not a png at all");
    EXPECT_FALSE(Texture::LoadPng(dir.Join("bad.png"), problem));
    EXPECT_NE(problem.find("bad.png: cannot read the image ("), std::string::npos) << problem;
}

TEST(GeneratedSprites, ShapesCoverTheirInsideAndLeaveTheirOutsideClear) {
    struct Case {
        SpriteShape shape;
        Vec2 inside;  // in 0..1 of the sprite
        Vec2 outside;
    };
    // One point inside and one outside for each shape, with y pointing up. A rectangle fills its
    // whole image, so its outside point lies off the texture, where GetPixel() gives Clear.
    const Case cases[] = {
        {SpriteShape::Rectangle, {0.01f, 0.01f}, {-1, -1}},
        {SpriteShape::RoundedRectangle, {0.5f, 0.5f}, {0.01f, 0.01f}},
        {SpriteShape::Circle, {0.5f, 0.5f}, {0.05f, 0.95f}},
        {SpriteShape::Ring, {0.5f, 0.97f}, {0.5f, 0.5f}},
        {SpriteShape::Triangle, {0.5f, 0.2f}, {0.1f, 0.9f}},
        {SpriteShape::Heart, {0.5f, 0.5f}, {0.5f, 0.95f}},  // the notch between the lobes
        {SpriteShape::Star, {0.5f, 0.5f}, {0.5f, 0.05f}},   // between the two lower points
    };
    for (const Case& c : cases) {
        SpriteShapeSettings settings;
        settings.shape = c.shape;
        settings.width = settings.height = 64;
        settings.color = Color::Green();
        const auto sprite = Sprite::Generate(settings);
        const Texture& t = *sprite->texture;
        // Turns a fraction into a pixel by cutting off the remainder: the ring's 0.97 × 64 = 62.08
        // reads row 62, close to the top edge. A fraction of 1 would give 64, already outside.
        auto at = [&](Vec2 p) { return t.GetPixel(static_cast<int>(p.x * 64), static_cast<int>(p.y * 64)); };
        EXPECT_EQ(at(c.inside), Color::Green()) << sprite->name;
        // Only the alpha is compared, so the colour stored in a transparent pixel does not matter.
        EXPECT_FLOAT_EQ(at(c.outside).a, 0.0f) << sprite->name;
        EXPECT_EQ(sprite->rect.width, 64.0f);
    }
}

TEST(SpriteFiles, PngsShapesAndRectanglesLoadAndBadOnesAreReported) {
    ScratchDirectory dir;
    std::filesystem::copy_file(HW_SOURCE_DIR "/content/project.json", dir.Join("project.json"));
    std::filesystem::copy_file(HW_SOURCE_DIR "/content/sprites/Checker.png", dir.Join("checker.png"));
    // The rectangle is x, y, width, height in pixels. It ends at 4 + 4 = 8 on both axes, right on
    // the edge of the 8 × 8 texture, which is still allowed.
    dir.Write("corner.json",
              R"({"format": 1, "texture": "./checker.png", "rect": [4, 4, 4, 4], "pivot": [0, 1]})");
    dir.Write("dot.json", R"({"format": 1, "shape": "Circle", "size": [16, 8]})");
    dir.Write("mat.json", R"({"format": 1, "mainTexture": "checker.png"})");
    TestWorldOptions options;
    options.contentRoot = dir.path();
    TestWorld world(R"({"format": 1, "objects": [
        { "name": "Whole", "components": [{ "type": "Image", "sprite": "checker.png" }] },
        { "name": "Corner", "components": [{ "type": "Image", "sprite": "corner.json" }] },
        { "name": "Dot", "components": [{ "type": "Image", "sprite": "dot.json" }] },
        { "name": "Mesh", "components": [{ "type": "MeshRenderer", "materials": ["mat.json"] }] }]})",
                    options);
    ASSERT_TRUE(world.loaded());
    const Sprite& whole = *world.Find<Image>("Whole").sprite;
    const Sprite& corner = *world.Find<Image>("Corner").sprite;
    EXPECT_EQ(whole.rect.width, 8.0f);
    EXPECT_EQ(corner.rect.x, 4.0f);
    EXPECT_EQ(corner.pivot, Vec2(0, 1));
    EXPECT_EQ(corner.texture, whole.texture) << "one texture, however it is named";
    // A material reaches the same texture as the images do, so an edit to its pixels would show in
    // both.
    EXPECT_EQ(world.Find<MeshRenderer>("Mesh").sharedMaterial()->mainTexture(), whole.texture);
    EXPECT_EQ(world.Find<Image>("Dot").sprite->texture->width(), 16);

    struct Case {
        const char* text;
        const char* message;
    };
    // The first rectangle would end at 6 + 4 = 10, beyond the 8 pixels of the texture. A size of 0
    // falls just below the smallest side allowed, which is 1.
    const Case cases[] = {
        {R"({"format": 1, "texture": "checker.png", "rect": [6, 6, 4, 4]})",
         "must lie inside the 8 × 8 texture"},
        {R"({"format": 1, "shape": "Hexagon"})", "shape: unknown value \"Hexagon\""},
        {R"({"format": 1, "shape": "Circle", "size": [0, 8]})", "size: each side must be 1..2048 pixels"},
        {R"({"format": 1})", "a sprite file needs \"texture\" or \"shape\""},
    };
    for (const Case& c : cases) {
        // The file keeps its name from case to case, so every case needs a new TestWorld that
        // reads the new text and starts with its own log.
        dir.Write("bad.json", c.text);
        TestWorld broken(
            R"({"format": 1, "objects": [{ "name": "I", "components": [{ "type": "Image", "sprite": "bad.json" }] }]})",
            options);
        EXPECT_FALSE(broken.loaded()) << c.text;
        EXPECT_TRUE(broken.log().ContainsSubstring(c.message)) << c.text;
    }
}

TEST(SpriteFiles, TheContentSpritesLoad) {
    // The names are listed by hand, so a sprite added to the folder is covered only once it is
    // added here. EXPECT lets the loop go on, and one run reports every broken file.
    for (const char* name :
         {"HeartFull", "HeartEmpty", "PageDot", "PageDotCurrent", "Star", "Panel", "JoystickRing"}) {
        const std::string path = std::string(HW_SOURCE_DIR "/content/sprites/") + name + ".json";
        std::string problem;
        EXPECT_TRUE(Sprite::LoadFile(path, std::string("sprites/") + name + ".json", problem)) << problem;
    }
}

}  // namespace
}  // namespace hw
