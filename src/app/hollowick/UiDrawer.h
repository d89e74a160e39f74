#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "app/hollowick/GlRenderer.h"

namespace hw {

class Canvas;
class Engine;
class Image;
class SceneObject;
class Sprite;
class TextLabel;
struct UiFrame;

/// Draws the UI widgets: screen-space canvases in increasing sorting order (parents under their
/// children, earlier siblings under later ones), each image and label at its colour's alpha times
/// the enclosing panel groups' opacity; world-space canvases as quads in their object's x-y plane
/// (their images only); and the immediate-mode GUI widgets of the latest GUI pass on top.
class UiDrawer {
public:
    explicit UiDrawer(GlRenderer& renderer) : m_Renderer(renderer) {}

    /// Inside the world pass.
    void DrawWorldCanvases(Engine& engine);
    /// Inside the screen pass.
    void DrawScreen(Engine& engine);

private:
    void DrawTree(const SceneObject& object, const UiFrame& frame, const Canvas& canvas, bool world);
    void DrawImage(const Image& image, const UiFrame& frame, const Canvas& canvas, bool world);
    void DrawLabel(const TextLabel& label, const UiFrame& frame);
    std::uint32_t TextureOf(const Sprite& sprite, Vec4& uv);
    void DrawImmediateGui(Engine& engine);

    GlRenderer& m_Renderer;
    /// The screen canvases of the frame in drawing order, kept between frames so sorting them
    /// allocates nothing: ties in sorting order keep the order of the canvas list (`listed`).
    struct SortedCanvas {
        int sortingOrder;
        std::size_t listed;
        Canvas* canvas;
    };
    std::vector<SortedCanvas> m_Sorted;
};

}  // namespace hw
