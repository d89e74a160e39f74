/*
 * Records the widgets asked for in each GUI pass and answers button clicks on the spot. Each call
 * goes through BeginUse first, which empties the widget list on a new pass and samples the pointer
 * once per frame.
 */
#include "platform/ui/ImmediateGui.h"

#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"

namespace hw {

ImmediateGui::ImmediateGui(Engine& engine) : m_Engine(engine) {
    m_Widgets.reserve(32);
}

ImmediateGui& ImmediateGui::Current() {
    return Engine::Current().GetSystem<ImmediateGui>();
}

Vec2 ImmediateGui::ToGui(Vec2 screen) const {
    // Flips y: on a 720 pixel high screen, 700 becomes 20.
    return {screen.x, static_cast<float>(m_Engine.GetSystem<InputSystem>().screenHeight()) - screen.y};
}

void ImmediateGui::BeginUse() {
    if (m_Engine.guiPassCount() != m_Pass) {
        m_Pass = m_Engine.guiPassCount();
        m_WidgetCount = 0;
    }
    if (m_Engine.time().frameCount == m_Frame) return;
    m_Frame = m_Engine.time().frameCount;
    const InputSystem& input = m_Engine.GetSystem<InputSystem>();
    m_Pointer = ToGui(input.primaryPointerPosition());
    // The press is handled before the release, so a tap that starts and ends within one frame
    // still counts.
    if (input.primaryPointerDown()) {
        m_Pressed = true;
        m_PressAt = m_Pointer;
    }
    m_ClickPending = m_Pressed && input.primaryPointerUp();
    if (m_ClickPending) {
        m_Pressed = false;
        m_ReleaseAt = m_Pointer;
    }
}

ImmediateGui::Widget& ImmediateGui::Add(WidgetKind kind, const Rect& rect, std::string_view text) {
    // Old entries are reused and the list only grows, so only the first m_WidgetCount belong to
    // this pass.
    if (m_WidgetCount == m_Widgets.size()) m_Widgets.emplace_back();
    Widget& w = m_Widgets[m_WidgetCount++];
    w.kind = kind;
    w.rect = rect;
    w.text.assign(text);  // keeps the string's storage from earlier passes
    w.hot = rect.Contains(m_Pointer);
    return w;
}

bool ImmediateGui::Button(const Rect& rect, std::string_view label) {
    ImmediateGui& gui = Current();
    gui.BeginUse();
    gui.Add(WidgetKind::Button, rect, label);
    if (!gui.m_ClickPending || !rect.Contains(gui.m_PressAt) || !rect.Contains(gui.m_ReleaseAt)) return false;
    // Using up the click means that of overlapping buttons only the first one called reports it.
    gui.m_ClickPending = false;
    return true;
}

void ImmediateGui::Label(const Rect& rect, std::string_view text) {
    ImmediateGui& gui = Current();
    gui.BeginUse();
    gui.Add(WidgetKind::Label, rect, text);
}

}  // namespace hw
