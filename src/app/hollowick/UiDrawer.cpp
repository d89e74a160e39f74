/*
 * Turns the UI canvases and the immediate-mode GUI into rectangles, quads and text for the
 * renderer. World canvases and screen canvases have separate entry points, but both walk their
 * objects through DrawTree, which works out each child's frame from its parent's and passes images
 * and labels on to be drawn. The world flag carried down that walk decides whether an image
 * becomes a flat rectangle or a quad placed by the canvas's transform. DrawScreen submits the
 * sorted canvases first and the immediate-mode GUI last.
 */
#include "app/hollowick/UiDrawer.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImmediateGui.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiSystem.h"

namespace hw {
namespace {

TextAlign HorizontalOf(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperLeft:
        case TextAnchor::MiddleLeft:
        case TextAnchor::LowerLeft:
            return TextAlign::Left;
        case TextAnchor::UpperRight:
        case TextAnchor::MiddleRight:
        case TextAnchor::LowerRight:
            return TextAlign::Right;
        // The three centre anchors land here, as would a value outside the enum.
        default:
            return TextAlign::Center;
    }
}

TextVAlign VerticalOf(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperLeft:
        case TextAnchor::UpperCenter:
        case TextAnchor::UpperRight:
            return TextVAlign::Top;
        case TextAnchor::LowerLeft:
        case TextAnchor::LowerCenter:
        case TextAnchor::LowerRight:
            return TextVAlign::Bottom;
        default:
            return TextVAlign::Middle;
    }
}

}  // namespace

// Returns 0 and leaves uv untouched when the sprite has no texture with a real size, so the caller
// must set uv beforehand.
std::uint32_t UiDrawer::TextureOf(const Sprite& sprite, Vec4& uv) {
    const Texture* t = sprite.texture.get();
    if (!t || t->width() <= 0 || t->height() <= 0) return 0;
    const float w = static_cast<float>(t->width()), h = static_cast<float>(t->height());
    // A sprite rectangle without area stands for the whole texture.
    const Rect r = sprite.rect.width > 0 && sprite.rect.height > 0 ? sprite.rect : Rect{0, 0, w, h};
    // Pixels become fractions of the texture: in a 64 by 32 texture, a 32 by 16 sprite at (16, 8)
    // gives 0.25, 0.25, 0.75, 0.75.
    uv = {r.x / w, r.y / h, r.xMax() / w, r.yMax() / h};
    return m_Renderer.UploadTexture(t, t->changeCount(), t->width(), t->height(), t->pixels());
}

void UiDrawer::DrawImage(const Image& image, const UiFrame& frame, const Canvas& canvas, bool world) {
    Color color = image.color;
    color.a = image.effectiveAlpha();
    // Leaving before the texture is looked up means an invisible image causes no upload.
    if (color.a <= 0.0f) return;
    Vec4 uv{0, 0, 1, 1};
    // An image without a usable picture is still drawn, with texture 0 and its own colour.
    std::uint32_t texture = 0;
    float aspect = 0;  // width / height of the picture, for preserveAspect
    if (image.sprite) {
        texture = TextureOf(*image.sprite, uv);
        if (image.sprite->rect.height > 0) aspect = image.sprite->rect.width / image.sprite->rect.height;
    } else if (const Texture* t = image.texture.get(); t && t->width() > 0 && t->height() > 0) {
        texture = m_Renderer.UploadTexture(t, t->changeCount(), t->width(), t->height(), t->pixels());
        aspect = static_cast<float>(t->width()) / static_cast<float>(t->height());
    }
    // Under a world canvas the "screen" of a frame is the canvas object's own x-y plane.
    Rect r = frame.screenRect();
    // Shrinks the box to the picture's shape and centres it. A square picture in a 200 by 100 box
    // becomes 100 by 100, moved 50 to the right; an aspect of 2 in a 100 by 200 box gives 100 by
    // 50, moved up 75. An unknown aspect stays 0 and skips this, and the height test guards the
    // division.
    if (image.preserveAspect && aspect > 0 && r.height > 0) {
        const float boxAspect = r.width / r.height;
        if (boxAspect > aspect) {
            const float w = r.height * aspect;
            r = {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
        } else {
            const float h = r.width / aspect;
            r = {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
        }
    }
    if (!world) {
        m_Renderer.DrawRect(r, color, texture, uv);
        return;
    }
    const Transform& t = canvas.transform();
    // The corners run from (x, y) along x first and then around the rectangle, and uv must match
    // that order.
    m_Renderer.DrawWorldQuad(t.TransformPoint({r.x, r.y, 0}), t.TransformPoint({r.xMax(), r.y, 0}),
                             t.TransformPoint({r.xMax(), r.yMax(), 0}), t.TransformPoint({r.x, r.yMax(), 0}),
                             color, texture, uv);
}

void UiDrawer::DrawLabel(const TextLabel& label, const UiFrame& frame) {
    if (label.text.empty()) return;
    Color color = label.color;
    color.a = label.effectiveAlpha();
    if (color.a <= 0.0f) return;
    const bool bold = label.fontStyle == FontStyle::Bold || label.fontStyle == FontStyle::BoldAndItalic;
    // The absolute value keeps the size positive under a mirrored frame; size 24 at a scale of
    // -1.5 gives 36 pixels.
    const float pixels = static_cast<float>(label.fontSize) * std::abs(frame.scale.y);
    m_Renderer.DrawText(label.text, frame.screenRect(), pixels, color, bold, HorizontalOf(label.alignment),
                        VerticalOf(label.alignment), true);
}

// Walks depth first, submitting an object's own components before its children. Stopping at an
// inactive object drops its whole subtree, which is why testing activeSelf is enough further down.
void UiDrawer::DrawTree(const SceneObject& object, const UiFrame& frame, const Canvas& canvas, bool world) {
    if (!object.activeSelf()) return;
    for (const Component* c : object.components()) {
        if (!c->enabled()) continue;
        // Under a world canvas only images are drawn; labels are passed over.
        if (const auto* image = dynamic_cast<const Image*>(c))
            DrawImage(*image, frame, canvas, world);
        else if (const auto* label = dynamic_cast<const TextLabel*>(c); label && !world)
            DrawLabel(*label, frame);
    }
    const Transform& t = object.transform();
    for (int i = 0; i < t.childCount(); ++i) {
        const SceneObject& child = t.GetChild(i)->sceneObject();
        // A canvas nested in another is laid out as a plain element of it.
        const RectTransform* rt = child.GetComponent<RectTransform>();
        // A child without a RectTransform hands its parent's frame on unchanged, so elements below
        // it are still laid out.
        DrawTree(child, rt ? rt->FrameIn(frame) : frame, canvas, world);
    }
}

void UiDrawer::DrawWorldCanvases(Engine& engine) {
    UiSystem* ui = engine.FindSystem<UiSystem>();
    if (!ui) return;
    // Only root canvases start a walk. A nested one is reached through its parent, and starting
    // from it too would draw it twice.
    for (Canvas* canvas : ui->canvases())
        if (canvas && canvas->isActiveAndEnabled() && !canvas->isScreenSpace() && canvas->isRootCanvas())
            DrawTree(canvas->sceneObject(), canvas->rootFrame(), *canvas, true);
}

void UiDrawer::DrawScreen(Engine& engine) {
    if (UiSystem* ui = engine.FindSystem<UiSystem>()) {
        // Clearing keeps the capacity, so later frames can reuse the storage.
        m_Sorted.clear();
        for (Canvas* canvas : ui->canvases())
            if (canvas && canvas->isActiveAndEnabled() && canvas->isScreenSpace() && canvas->isRootCanvas())
                m_Sorted.push_back({canvas->sortingOrder, m_Sorted.size(), canvas});
        // std::sort works in place (std::stable_sort takes a buffer from the heap each time); the
        // list position as the second key makes it stable.
        std::sort(m_Sorted.begin(), m_Sorted.end(), [](const SortedCanvas& a, const SortedCanvas& b) {
            // Canvases listed with orders 1, 0, 1 come out as second, first, third: lower orders
            // go first and equal ones keep their list order.
            return a.sortingOrder != b.sortingOrder ? a.sortingOrder < b.sortingOrder : a.listed < b.listed;
        });
        for (const SortedCanvas& sorted : m_Sorted)
            DrawTree(sorted.canvas->sceneObject(), sorted.canvas->rootFrame(), *sorted.canvas, false);
    }
    // Runs even when the engine has no UiSystem, since the GUI is a system of its own.
    DrawImmediateGui(engine);
}

void UiDrawer::DrawImmediateGui(Engine& engine) {
    ImmediateGui* gui = engine.FindSystem<ImmediateGui>();
    if (!gui) return;
    const float height = static_cast<float>(m_Renderer.height());
    for (const ImmediateGui::Widget& w : gui->widgets()) {
        // GUI rectangles count from the top-left corner, y down.
        const Rect r{w.rect.x, height - w.rect.y - w.rect.height, w.rect.width, w.rect.height};
        // Text follows the widget's height within limits: 40 gives 18 pixels, while 100 would give
        // 45 and is held to 28.
        const float textSize = std::clamp(r.height * 0.45f, 10.0f, 28.0f);
        if (w.kind == ImmediateGui::WidgetKind::Button) {
            const Color face = w.hot ? Color{0.32f, 0.36f, 0.44f, 0.9f} : Color{0.2f, 0.22f, 0.27f, 0.85f};
            m_Renderer.DrawRect(r, face);
            m_Renderer.DrawText(w.text, r, textSize, Color::White(), false, TextAlign::Center,
                                TextVAlign::Middle, false);
        } else {
            // Widgets other than buttons get no face, and their text is capped at 18 so that a
            // tall box does not enlarge it.
            m_Renderer.DrawText(w.text, r, std::min(textSize, 18.0f), Color::White(), false, TextAlign::Left,
                                TextVAlign::Top, true);
        }
    }
}

}  // namespace hw
