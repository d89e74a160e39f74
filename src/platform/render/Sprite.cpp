/*
 * Turns PNG files, JSON sprite files and shape settings into sprites. `LoadFile` branches on the
 * extension and then on the document's keys: a shape goes through `ReadShape` and `Generate`, a
 * texture through `FromTexture`, which `Generate` also uses to wrap its pixels. Problems gather in
 * one `LoadContext`, so several mistakes in a file can be reported together, and one is enough to
 * return nullptr. Shape tests work with y pointing up, matching the texture's bottom row first.
 */
#include "platform/render/Sprite.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>

#include "platform/render/AssetFile.h"

namespace hw {
namespace {

constexpr int kMaxGeneratedSize = 2048;
constexpr int kSamples = 4;  // per axis, for anti-aliased edges

// Even-odd test: a ray from `p` towards +x flips `inside` at each edge it crosses. For the
// triangle shape and p = (0, 0), the left edge is met at x = -0.5, behind the point, and the right
// one at 0.5, so a single flip leaves it inside.
bool InsidePolygon(const Vec2* corners, int count, Vec2 p) {
    bool inside = false;
    for (int i = 0, j = count - 1; i < count; j = i++) {
        const Vec2 a = corners[i], b = corners[j];
        // Using the same `>` for both ends treats a corner shared by two edges consistently and
        // skips horizontal edges, so the division never sees equal heights.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

/// Whether pixel-space point `p` (0..w, 0..h) lies inside the shape.
bool Inside(const SpriteShapeSettings& s, Vec2 p) {
    const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
    // Each axis is scaled by its own side, so a circle becomes an ellipse when the sprite is not
    // square.
    const Vec2 n{p.x / w * 2.0f - 1.0f, p.y / h * 2.0f - 1.0f};  // −1..1 across the sprite
    switch (s.shape) {
        case SpriteShape::Rectangle:
            return true;
        case SpriteShape::RoundedRectangle: {
            const float r = std::clamp(s.cornerRadius, 0.0f, std::min(w, h) * 0.5f);
            // How far `p` reaches into a corner zone, 0 between the zones. At 64 × 64 with r = 8,
            // the point (2, 3) gives 6 and 5: 36 + 25 = 61 is within 64, so it is inside; (1, 1)
            // gives 98 and is cut off.
            const float dx = std::max({r - p.x, p.x - (w - r), 0.0f});
            const float dy = std::max({r - p.y, p.y - (h - r), 0.0f});
            return dx * dx + dy * dy <= r * r;
        }
        case SpriteShape::Circle:
            return n.x * n.x + n.y * n.y <= 1.0f;
        case SpriteShape::Ring: {
            const float r2 = n.x * n.x + n.y * n.y;
            // Half the shorter side counts as 1, hence the factor 2: 64 pixels with thickness 8
            // give 0.75. A thickness of half the side or more fills the disc.
            const float inner = std::max(0.0f, 1.0f - 2.0f * s.thickness / std::min(w, h));
            return r2 <= 1.0f && r2 >= inner * inner;
        }
        case SpriteShape::Triangle: {
            const Vec2 corners[] = {{-1, -1}, {1, -1}, {0, 1}};
            return InsidePolygon(corners, 3, n);
        }
        case SpriteShape::Heart: {
            // (x² + y² − 1)³ ≤ x² y³, scaled so the curve fills the square.
            const float x = n.x * 1.16f, y = n.y * 1.12f + 0.1f;
            // With n = (0, 1), y is 1.22 and a about 0.49, so the result is positive and the point
            // is outside: the notch at the top.
            const float a = x * x + y * y - 1.0f;
            return a * a * a - x * x * y * y * y <= 0.0f;
        }
        case SpriteShape::Star: {
            Vec2 corners[10];
            for (int i = 0; i < 10; ++i) {
                // Starts straight up and turns 36° per corner, alternating outer and inner radius,
                // which gives five points.
                const float angle = std::numbers::pi_v<float> * (0.5f + static_cast<float>(i) / 5.0f);
                const float radius = i % 2 == 0 ? 1.0f : 0.4f;
                corners[i] = {std::cos(angle) * radius, std::sin(angle) * radius};
            }
            return InsidePolygon(corners, 10, n);
        }
    }
    return false;
}

bool ReadShape(const Json& document, SpriteShapeSettings& s, LoadContext& ctx) {
    bool ok = FieldTraits<SpriteShape>::Read(document["shape"], s.shape, ctx, "shape");
    // The skipped keys other than `shape` and `format` are read by `LoadFile`, for both kinds of
    // sprite file.
    for (const auto& [key, value] : document.items()) {
        if (key == "format" || key == "shape" || key == "name" || key == "pivot" || key == "pixelsPerUnit")
            continue;
        if (key == "size") {
            Vec2 size{0.0f};
            if (FieldTraits<Vec2>::Read(value, size, ctx, key)) {
                if (size.x < 1 || size.y < 1 || size.x > kMaxGeneratedSize || size.y > kMaxGeneratedSize) {
                    ctx.Error(key, "each side must be 1.." + std::to_string(kMaxGeneratedSize) + " pixels");
                    ok = false;
                }
                s.width = static_cast<int>(size.x);
                s.height = static_cast<int>(size.y);
            } else {
                ok = false;
            }
        } else if (key == "color") {
            // The read stands before `&& ok`, so it still runs and can report after an earlier
            // failure.
            ok = FieldTraits<Color>::Read(value, s.color, ctx, key) && ok;
        } else if (key == "cornerRadius") {
            ok = FieldTraits<float>::Read(value, s.cornerRadius, ctx, key) && ok;
        } else if (key == "thickness") {
            ok = FieldTraits<float>::Read(value, s.thickness, ctx, key) && ok;
        } else {
            ctx.Error(key, "unknown key");
            ok = false;
        }
    }
    return ok;
}

}  // namespace

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture) {
    auto sprite = std::make_shared<Sprite>();
    if (texture) {
        sprite->name = texture->name;
        sprite->rect = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    }
    sprite->texture = std::move(texture);
    return sprite;
}

std::shared_ptr<Sprite> Sprite::Generate(const SpriteShapeSettings& settings) {
    SpriteShapeSettings s = settings;
    // Settings built in code have not passed `ReadShape`, so the size limits are applied here as
    // well.
    s.width = std::clamp(s.width, 1, kMaxGeneratedSize);
    s.height = std::clamp(s.height, 1, kMaxGeneratedSize);
    auto texture = std::make_shared<Texture>(s.width, s.height, Color::Clear());
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            // Counts which of 16 sample points, at offsets 0.125, 0.375, 0.625 and 0.875 on both
            // axes, fall inside; 8 of them halve the alpha and leave red, green and blue as they
            // are.
            int covered = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    covered +=
                        Inside(s, {static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples,
                                   static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples});
            if (covered == 0) continue;
            Color c = s.color;
            c.a *= static_cast<float>(covered) / (kSamples * kSamples);
            texture->SetPixel(x, y, c);
        }
    const char* shapeName = "Shape";
    for (const auto& e : EnumNames<SpriteShape>::entries)
        if (e.value == s.shape) shapeName = e.name;
    texture->name = shapeName;
    auto sprite = FromTexture(std::move(texture));
    return sprite;
}

std::shared_ptr<Sprite> Sprite::LoadFile(const std::string& resolvedPath, const std::string& authoredPath,
                                         std::string& problem) {
    const std::string stem = std::filesystem::path(resolvedPath).stem().string();
    LoadContext ctx(resolvedPath, AssetFile::ContentRoot(resolvedPath, authoredPath));
    ctx.SetObjectPath("sprite");
    std::string extension = std::filesystem::path(resolvedPath).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (extension == ".png") {
        std::shared_ptr<Texture> texture;
        if (!FieldTraits<std::shared_ptr<Texture>>::Read(Json(resolvedPath), texture, ctx, "texture")) {
            problem = AssetFile::JoinErrors(ctx);
            return nullptr;
        }
        auto sprite = FromTexture(texture);
        sprite->name = stem;
        return sprite;
    }

    Json document;
    if (!AssetFile::ReadJson(resolvedPath, document, problem)) return nullptr;
    std::shared_ptr<Sprite> sprite;
    // A file with both keys takes this branch, and `ReadShape` then refuses `texture` as an
    // unknown key.
    if (document.contains("shape")) {
        SpriteShapeSettings settings;
        if (ReadShape(document, settings, ctx)) sprite = Generate(settings);
    } else if (document.contains("texture")) {
        std::shared_ptr<Texture> texture;
        if (FieldTraits<std::shared_ptr<Texture>>::Read(document["texture"], texture, ctx, "texture")) {
            sprite = FromTexture(texture);
            for (const auto& [key, value] : document.items()) {
                if (key == "format" || key == "texture" || key == "name" || key == "pivot" ||
                    key == "pixelsPerUnit")
                    continue;
                if (key != "rect") {
                    ctx.Error(key, "unknown key");
                    continue;
                }
                Vec4 r{0.0f};
                if (!FieldTraits<Vec4>::Read(value, r, ctx, key)) continue;
                // Touching the far edge is allowed: on a 128 × 128 texture [64, 0, 64, 128]
                // passes, while [65, 0, 64, 128] ends at 129 and is refused.
                if (r.x < 0 || r.y < 0 || r.z <= 0 || r.w <= 0 ||
                    r.x + r.z > static_cast<float>(texture->width()) ||
                    r.y + r.w > static_cast<float>(texture->height()))
                    ctx.Error(key, "the rectangle [x, y, width, height] must lie inside the " +
                                       std::to_string(texture->width()) + " × " +
                                       std::to_string(texture->height()) + " texture");
                else
                    sprite->rect = {r.x, r.y, r.z, r.w};
            }
        }
    } else {
        ctx.Error("", "a sprite file needs \"texture\" or \"shape\"");
    }
    if (sprite) {
        sprite->name = stem;
        if (document.contains("name"))
            FieldTraits<std::string>::Read(document["name"], sprite->name, ctx, "name");
        if (document.contains("pivot"))
            FieldTraits<Vec2>::Read(document["pivot"], sprite->pivot, ctx, "pivot");
        if (document.contains("pixelsPerUnit"))
            FieldTraits<float>::Read(document["pixelsPerUnit"], sprite->pixelsPerUnit, ctx, "pixelsPerUnit");
    }
    // An error recorded after the sprite was made, such as a bad rectangle, still discards it.
    if (ctx.failed() || !sprite) {
        problem = AssetFile::JoinErrors(ctx);
        return nullptr;
    }
    return sprite;
}

}  // namespace hw
