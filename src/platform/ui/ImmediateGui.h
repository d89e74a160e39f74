#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/math/Math.h"
#include "platform/math/Rect.h"

namespace hw {

class Engine;

/// Immediate-mode widgets for the GUI pass (`OnGui` hooks, run by `Engine::RunGuiPass`). Rectangles
/// are in GUI coordinates: screen pixels with the origin at the top-left corner and y down, as such
/// code is written. Each pass rebuilds the list of widgets the desktop runner draws.
///
/// A click is the primary pointer going down and coming up inside the same button's rectangle; the
/// button returns true in the first pass of the frame in which the pointer came up, and only once,
/// however many passes run in that frame. The input dispatcher does not gate these widgets.
class ImmediateGui final : public EngineSystem {
public:
    enum class WidgetKind : std::uint8_t { Button, Label };
    struct Widget {
        WidgetKind kind;
        Rect rect;
        std::string text;
        bool hot;  // the pointer is over it
    };

    explicit ImmediateGui(Engine& engine);
    static ImmediateGui& Current();

    /// Draws a button; true when it was clicked (see above).
    static bool Button(const Rect& rect, std::string_view label);
    static void Label(const Rect& rect, std::string_view text);

    /// The widgets of the latest pass, in the order they were made.
    std::span<const Widget> widgets() const { return {m_Widgets.data(), m_WidgetCount}; }

private:
    void BeginUse();
    Widget& Add(WidgetKind kind, const Rect& rect, std::string_view text);
    Vec2 ToGui(Vec2 screen) const;

    Engine& m_Engine;
    std::vector<Widget> m_Widgets;  // reused from pass to pass; [0, m_WidgetCount) are current
    std::size_t m_WidgetCount = 0;
    std::uint64_t m_Pass = 0;
    std::int64_t m_Frame = -1;
    Vec2 m_PressAt{0.0f};
    Vec2 m_ReleaseAt{0.0f};
    Vec2 m_Pointer{0.0f};
    bool m_Pressed = false;
    bool m_ClickPending = false;
};

}  // namespace hw
