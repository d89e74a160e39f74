#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/input/KeyCode.h"
#include "platform/input/Touch.h"

namespace hw {

class InputSystem;

/// Scripted input for headless runs (`--input FILE`): JSON lines, one input change per line, each
/// stamped with the rendered frame whose hooks first see it. The format is in docs/input-script.md.
///
/// Frames are the engine's 1-based rendered frame numbers: `Apply(input, n)` runs right before
/// `BeginFrame(n)`, so an event of frame n is visible to the hooks of frame n. Events are kept in file
/// order within a frame; lines need not be sorted by frame.
class InputScript {
public:
    /// Reads and parses a file. On failure returns nothing and, when `error` is given, sets it to
    /// every problem found, one per line, as "FILE:LINE: problem".
    static std::optional<InputScript> Load(const std::string& path, std::string* error);
    /// Parses script text; `sourceName` names it in error messages.
    static std::optional<InputScript> Parse(std::string_view text, std::string sourceName,
                                            std::string* error);

    /// Feeds the events of `frame` to `input`; call before `input.BeginFrame(frame)`.
    void Apply(InputSystem& input, int frame) const;

    std::size_t eventCount() const { return m_Events.size(); }
    /// The last frame with an event (a tap's release counts), 0 for an empty script.
    int lastFrame() const { return m_Events.empty() ? 0 : m_Events.back().frame; }
    const std::string& sourceName() const { return m_SourceName; }

private:
    friend class InputScriptLineParser;

    enum class Kind : std::uint8_t { Axis, Button, Touch, Key, MouseMove, MouseButton, Scroll, Screen };
    struct Event {
        int frame = 0;
        Kind kind = Kind::Axis;
        bool down = false;
        bool hasPosition = false;
        TouchPhase phase = TouchPhase::Began;
        KeyCode key = KeyCode::None;
        int index = 0;  // finger id or mouse button
        int width = 0;
        int height = 0;
        float value = 0.0f;
        glm::vec2 position{0.0f};
        std::string name;  // virtual axis or button
    };

    std::string m_SourceName;
    std::vector<Event> m_Events;  // sorted by frame, stable
};

}  // namespace hw
