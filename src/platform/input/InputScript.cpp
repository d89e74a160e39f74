/*
 * Turns the text of an input script into a frame-sorted list of events and replays them into an
 * `InputSystem`. `Load` reads the file and hands its text to `Parse`, which walks it line by line,
 * parses each line as JSON and lets an `InputScriptLineParser` append that line's events to the
 * script's list. One bad line fails the whole script, but parsing goes on to the end so that a
 * single run reports many problems. `Apply` then finds the events of one frame by binary search,
 * which relies on the sort at the end of `Parse`.
 */
#include "platform/input/InputScript.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include <nlohmann/json.hpp>

#include "platform/engine/JsonText.h"
#include "platform/input/InputSystem.h"

namespace hw {
namespace {

using nlohmann::json;

// Lines beyond this limit are still parsed and counted: 25 bad lines give 20 messages and a
// closing "5 more problems".
constexpr std::size_t kMaxReportedProblems = 20;
// The field that tells what a line feeds. A new kind needs an entry here, a branch in
// `InputScriptLineParser::Parse` and a place in its "expected one of" message.
constexpr const char* kKinds[] = {"axis", "button", "touch", "key", "mouse", "scroll", "screen"};

// Returns a view into `text`, so the result must not outlive it. Line feeds are not in the set
// because `Parse` has already split the text at them.
std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Does no escaping, so it suits only fixed names such as field and phase names. Text taken from
// the script goes through `JsonText::Quote`.
std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

/// A problem of one script line's JSON without the line number, which counts within the single line
/// parsed: "invalid JSON at column 22: syntax error while parsing value - ...".
std::string JsonProblem(const std::string& problem) {
    const auto column = problem.find("column ");
    // `rfind` at position 0 is a prefix test. A message of any other shape is returned unchanged.
    if (problem.rfind("line ", 0) != 0 || column == std::string::npos) return problem;
    return "invalid JSON at " + problem.substr(column);
}

}  // namespace

/// Turns one JSON line into script events, or into its first problem. Each check names the field it
/// rejects, so a script author can fix a line from its message alone.
class InputScriptLineParser {
public:
    using Event = InputScript::Event;
    using Kind = InputScript::Kind;

    // Keeps references only: the parsed line and the event list must outlive the parser. `events`
    // already holds the events of earlier lines, and the parser only appends to it.
    InputScriptLineParser(const json& line, std::vector<Event>& events) : m_Line(line), m_Events(events) {}

    /// Returns the line's first problem, or an empty string when it added its events.
    std::string Parse() {
        // A line such as `5` or `[1]` is valid JSON, so this check must come before the lookups by
        // field name.
        if (!m_Line.is_object()) return "expected a JSON object";
        const char* kind = nullptr;
        // Runs through all kinds even after a match, to catch a second one. The message follows
        // the order of `kKinds`, not of the line: {"scroll": 1, "key": "A"} reports "key" and
        // "scroll".
        for (const char* candidate : kKinds) {
            if (!m_Line.contains(candidate)) continue;
            if (kind) return Quoted(kind) + " and " + Quoted(candidate) + " on one line: one input per line";
            kind = candidate;
        }
        if (!m_Line.contains("frame")) return "missing \"frame\"";
        // The upper bound leaves room for a tap, whose release is stamped with the next frame;
        // `INT_MAX` would overflow there.
        const std::optional<int> frame = WholeNumber(m_Line["frame"], 1, INT_MAX - 1);
        if (!frame) return "\"frame\" must be a whole number of at least 1";
        m_Frame = *frame;
        // An unknown field is reported first because a misspelled kind ends up here: {"frame": 3,
        // "buton": "Jump"} gets a message about "buton" instead of the general list.
        if (!kind) {
            if (std::string problem = UnknownField(m_Line, {"frame"}, ""); !problem.empty()) return problem;
            return "no input on this line: expected one of \"axis\", \"button\", \"touch\", \"key\", "
                   "\"mouse\", \"scroll\", \"screen\"";
        }
        // A `string_view` makes `==` compare the text instead of the pointers. After the six tests
        // only "screen" is left.
        const std::string_view k = kind;
        if (k == "axis") return ParseAxis();
        if (k == "button") return ParseButton();
        if (k == "touch") return ParseTouch();
        if (k == "key") return ParseKey();
        if (k == "mouse") return ParseMouse();
        if (k == "scroll") return ParseScroll();
        return ParseScreen();
    }

private:
    // Returns the value if it is an integer from `min` to `max`, both included. A literal such as
    // 2.0 is a float to the JSON parser and is refused. Callers pass bounds that fit an `int`,
    // which keeps the casts exact, and a `max` that is not negative, which the unsigned comparison
    // needs.
    static std::optional<int> WholeNumber(const json& value, long long min, long long max) {
        if (!value.is_number_integer()) return std::nullopt;
        if (value.is_number_unsigned()) {
            // Non-negative literals parse as unsigned, so the lower bound applies here too.
            const auto v = value.get<unsigned long long>();
            // The upper bound is tested first and as unsigned, so a value too large for `long
            // long` is refused before the cast in the second test could turn it negative.
            if (v > static_cast<unsigned long long>(max) || static_cast<long long>(v) < min)
                return std::nullopt;
            return static_cast<int>(v);
        }
        const auto v = value.get<long long>();
        if (v < min || v > max) return std::nullopt;
        return static_cast<int>(v);
    }

    // Accepts integers and floats. The limit of 1e30 lies well below the largest `float`, so the
    // narrowing cast cannot yield infinity.
    static std::optional<float> Number(const json& value) {
        if (!value.is_number()) return std::nullopt;
        const double v = value.get<double>();
        if (!std::isfinite(v) || std::abs(v) > 1e30) return std::nullopt;
        return static_cast<float>(v);
    }

    // Returns a message for the first field of `object` that is not in `allowed`, or an empty
    // string. `prefix` shows where a nested field sits: a field "z" inside "mouse" is reported as
    // "mouse.z".
    static std::string UnknownField(const json& object, std::initializer_list<std::string_view> allowed,
                                    std::string_view prefix) {
        for (const auto& [name, value] : object.items()) {
            if (std::find(allowed.begin(), allowed.end(), name) == allowed.end()) {
                // Quoted as JSON: the name may hold a line break, which must not split the message.
                return "unknown field " + JsonText::Quote(json(std::string(prefix) + name));
            }
        }
        return {};
    }

    // The type test must come first, because `get_ref` throws when the value is not a string.
    static std::optional<std::string> Name(const json& value) {
        if (!value.is_string() || value.get_ref<const std::string&>().empty()) return std::nullopt;
        return value.get<std::string>();
    }

    /// Reads "down" / "tap" of `object`; on success `*down` is the state and `*tap` whether to release
    /// one frame later.
    static std::string PressFields(const json& object, std::string_view prefix, bool* down, bool* tap) {
        // Exactly one of the two fields must be present. The outputs are written only on success,
        // so callers give them start values.
        const bool hasDown = object.contains("down");
        const bool hasTap = object.contains("tap");
        const std::string downName = Quoted(std::string(prefix) + "down");
        const std::string tapName = Quoted(std::string(prefix) + "tap");
        if (hasDown && hasTap) return downName + " and " + tapName + " together: use one";
        if (!hasDown && !hasTap) return "needs " + downName + " (true or false) or " + tapName + " (true)";
        if (hasDown) {
            if (!object["down"].is_boolean()) return downName + " must be true or false";
            *down = object["down"].get<bool>();
            *tap = false;
        } else {
            // {"tap": false} is refused because it would describe no input at all.
            if (!object["tap"].is_boolean() || !object["tap"].get<bool>()) return tapName + " must be true";
            *down = true;
            *tap = true;
        }
        return {};
    }

    /// Reads "x" and "y" of `object`, which go together.
    static std::string Position(const json& object, std::string_view prefix, bool* present,
                                glm::vec2* position) {
        const bool hasX = object.contains("x");
        const bool hasY = object.contains("y");
        if (hasX != hasY)
            return Quoted(std::string(prefix) + "x") + " and " + Quoted(std::string(prefix) + "y") +
                   " go together";
        *present = hasX;
        // Leaving out both is no error here: `*present` becomes false, `*position` stays
        // untouched, and the caller decides whether it can do without a position.
        if (!hasX) return {};
        // "x" is stored before "y" is checked, so after a problem `*position` may be half written
        // and callers must drop it.
        for (const char* axis : {"x", "y"}) {
            const std::optional<float> v = Number(object[axis]);
            if (!v) return Quoted(std::string(prefix) + axis) + " must be a number between -1e30 and 1e30";
            (*position)[axis[0] == 'x' ? 0 : 1] = *v;
        }
        return {};
    }

    // The reference is valid only until the next event is added, since the vector may then
    // reallocate. Fields the caller does not set keep the defaults of `Event`.
    Event& Add(Kind kind, int frame) {
        Event& event = m_Events.emplace_back();
        event.kind = kind;
        event.frame = frame;
        return event;
    }

    // Adds a press or release, and for a tap also the release: a tap on frame 5 becomes "down" on
    // frame 5 and "up" on frame 6. `shape` brings the key, mouse button or name; the caller fills
    // the one its kind uses and the others stay at their defaults.
    void AddPress(Kind kind, bool down, bool tap, const Event& shape) {
        Event& first = Add(kind, m_Frame);
        first.key = shape.key;
        first.index = shape.index;
        first.name = shape.name;
        first.down = down;
        if (!tap) return;
        Event release = first;  // copy before emplace_back can move `first`
        release.frame = m_Frame + 1;
        release.down = false;
        m_Events.push_back(std::move(release));
    }

    // Unknown fields are checked first, here and in the other parse methods, so a misspelled
    // "vlaue" is named itself instead of being reported as a missing "value".
    std::string ParseAxis() {
        if (std::string problem = UnknownField(m_Line, {"frame", "axis", "value"}, ""); !problem.empty())
            return problem;
        const std::optional<std::string> name = Name(m_Line["axis"]);
        if (!name) return "\"axis\" must be a non-empty string";
        // `[]` on a const JSON object must not be used with an absent field, so `contains` has to
        // come first. "axis" needs no such test because its presence is what led to this method.
        if (!m_Line.contains("value")) return "missing \"value\"";
        const std::optional<float> value = Number(m_Line["value"]);
        if (!value) return "\"value\" must be a number between -1e30 and 1e30";
        Event& event = Add(Kind::Axis, m_Frame);
        event.name = *name;
        event.value = *value;
        return {};
    }

    std::string ParseButton() {
        if (std::string problem = UnknownField(m_Line, {"frame", "button", "down", "tap"}, "");
            !problem.empty())
            return problem;
        Event shape;
        // Any non-empty name passes: virtual buttons are not checked against a list here.
        const std::optional<std::string> name = Name(m_Line["button"]);
        if (!name) return "\"button\" must be a non-empty string";
        shape.name = *name;
        bool down = false;
        bool tap = false;
        if (std::string problem = PressFields(m_Line, "", &down, &tap); !problem.empty()) return problem;
        AddPress(Kind::Button, down, tap, shape);
        return {};
    }

    std::string ParseKey() {
        if (std::string problem = UnknownField(m_Line, {"frame", "key", "down", "tap"}, ""); !problem.empty())
            return problem;
        const json& field = m_Line["key"];
        if (!field.is_string()) return "\"key\" must be a key name such as \"Escape\" or \"A\"";
        // The name is resolved while parsing, so an unknown key fails the script before the run
        // and the replay needs no lookup.
        const std::optional<KeyCode> key = KeyCodeFromName(field.get_ref<const std::string&>());
        if (!key) return "unknown key " + JsonText::Quote(field);
        Event shape;
        shape.key = *key;
        bool down = false;
        bool tap = false;
        if (std::string problem = PressFields(m_Line, "", &down, &tap); !problem.empty()) return problem;
        AddPress(Kind::Key, down, tap, shape);
        return {};
    }

    std::string ParseTouch() {
        if (std::string problem = UnknownField(m_Line, {"frame", "touch", "phase", "x", "y"}, "");
            !problem.empty())
            return problem;
        // The largest id is `INT_MAX`; negative ids are refused because `TouchEvent` ignores them
        // and the line would have no effect.
        const std::optional<int> finger = WholeNumber(m_Line["touch"], 0, INT_MAX);
        if (!finger) return "\"touch\" must be a finger id (a whole number of at least 0)";
        if (!m_Line.contains("phase")) return "missing \"phase\"";
        const json& phaseField = m_Line["phase"];
        // A phase that is not a string takes the same path as an unknown name, so both end in the
        // message below.
        const std::optional<TouchPhase> phase =
            phaseField.is_string() ? TouchPhaseFromName(phaseField.get_ref<const std::string&>())
                                   : std::nullopt;
        if (!phase) {
            return "\"phase\" must be one of \"Began\", \"Moved\", \"Stationary\", \"Ended\", \"Canceled\", "
                   "not " +
                   JsonText::Quote(phaseField);
        }
        bool hasPosition = false;
        glm::vec2 position{0.0f};
        if (std::string problem = Position(m_Line, "", &hasPosition, &position); !problem.empty())
            return problem;
        // A touch needs a place to begin at or move to. The other phases may omit it: `Apply` then
        // calls the `TouchEvent` overload without a position, and the touch stays where it was.
        if (!hasPosition && (*phase == TouchPhase::Began || *phase == TouchPhase::Moved)) {
            return Quoted(TouchPhaseName(*phase)) + " needs \"x\" and \"y\"";
        }
        Event& event = Add(Kind::Touch, m_Frame);
        event.index = *finger;
        event.phase = *phase;
        event.hasPosition = hasPosition;
        event.position = position;
        return {};
    }

    std::string ParseMouse() {
        if (std::string problem = UnknownField(m_Line, {"frame", "mouse"}, ""); !problem.empty())
            return problem;
        const json& mouse = m_Line["mouse"];
        if (!mouse.is_object()) return "\"mouse\" must be an object such as {\"x\": 10, \"y\": 20}";
        if (std::string problem = UnknownField(mouse, {"x", "y", "button", "down", "tap"}, "mouse.");
            !problem.empty())
            return problem;
        bool hasPosition = false;
        glm::vec2 position{0.0f};
        if (std::string problem = Position(mouse, "mouse.", &hasPosition, &position); !problem.empty())
            return problem;
        const bool hasButton = mouse.contains("button");
        // Without this test a "down" or "tap" beside a position would be dropped silently, since
        // those fields are read only together with a button.
        if (!hasButton && (mouse.contains("down") || mouse.contains("tap"))) {
            return "\"mouse.down\" and \"mouse.tap\" need \"mouse.button\"";
        }
        if (!hasPosition && !hasButton)
            return "\"mouse\" needs \"x\" and \"y\", or \"button\" with \"down\" or \"tap\"";
        Event shape;
        bool down = false;
        bool tap = false;
        if (hasButton) {
            // The message below spells out the buttons by hand and has to change together with
            // `kMouseButtonCount`.
            const std::optional<int> button =
                WholeNumber(mouse["button"], 0, InputSystem::kMouseButtonCount - 1);
            if (!button) return "\"mouse.button\" must be 0 (left), 1 (right), 2 (middle), 3 or 4";
            shape.index = *button;
            if (std::string problem = PressFields(mouse, "mouse.", &down, &tap); !problem.empty())
                return problem;
        }
        // Events are added only after every check has passed. One line may give both inputs: x, y,
        // button 0 and a tap on frame 4 make three events, the move and the press on frame 4 and
        // the release on frame 5.
        if (hasPosition) {
            Event& move = Add(Kind::MouseMove, m_Frame);
            move.position = position;
            move.hasPosition = true;
        }
        if (hasButton) AddPress(Kind::MouseButton, down, tap, shape);
        return {};
    }

    std::string ParseScroll() {
        if (std::string problem = UnknownField(m_Line, {"frame", "scroll"}, ""); !problem.empty())
            return problem;
        const std::optional<float> value = Number(m_Line["scroll"]);
        if (!value) return "\"scroll\" must be a number between -1e30 and 1e30";
        // Several scroll lines of one frame add up, because `MouseScroll` sums what it gets until
        // the frame begins.
        Add(Kind::Scroll, m_Frame).value = *value;
        return {};
    }

    std::string ParseScreen() {
        if (std::string problem = UnknownField(m_Line, {"frame", "screen"}, ""); !problem.empty())
            return problem;
        const json& screen = m_Line["screen"];
        // One message serves every failure below, whether the shape, the type or the range is
        // wrong.
        const char* problem = "\"screen\" must be [width, height] in whole pixels of at least 1";
        if (!screen.is_array() || screen.size() != 2) return problem;
        // Each side may be 1 to 65536 (`1 << 16`).
        const std::optional<int> width = WholeNumber(screen[0], 1, 1 << 16);
        const std::optional<int> height = WholeNumber(screen[1], 1, 1 << 16);
        if (!width || !height) return problem;
        Event& event = Add(Kind::Screen, m_Frame);
        event.width = *width;
        event.height = *height;
        return {};
    }

    const json& m_Line;
    std::vector<Event>& m_Events;
    // Set by `Parse` before it calls any of the kind methods, which stamp their events with it.
    int m_Frame = 0;
};

// The `unique_ptr` closes the file on every return path; `fclose` is not called when opening
// failed. "rb" keeps the bytes as they are, and `Parse` copes with both line endings.
std::optional<InputScript> InputScript::Load(const std::string& path, std::string* error) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        if (error) *error = path + ": cannot open the input script (" + std::strerror(errno) + ")";
        return std::nullopt;
    }
    std::string text;
    char buffer[4096];
    std::size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) text.append(buffer, read);
    // `fread` returns 0 at the end of the file as well as on an error. Without this test a script
    // read only in part would run as if it were whole.
    if (std::ferror(file.get())) {
        if (error) *error = path + ": cannot read the input script";
        return std::nullopt;
    }
    return Parse(text, path, error);
}

// All or nothing: a script is returned only if no line had a problem. `error` may be null, and it
// is left alone on success.
std::optional<InputScript> InputScript::Parse(std::string_view text, std::string sourceName,
                                              std::string* error) {
    InputScript script;
    script.m_SourceName = std::move(sourceName);
    std::vector<std::string> problems;
    std::size_t problemCount = 0;
    // Drops a UTF-8 byte order mark; with it in front, a comment on the first line would not be
    // recognised.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

    int lineNumber = 0;
    while (!text.empty()) {
        // Blank and comment lines count too, so the reported number matches the file.
        ++lineNumber;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Removes the line together with its line feed, so each pass shortens the text and the
        // loop ends. The last line needs no line feed.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::string_view content = Trim(line);
        // A comment takes a whole line; "#" or "//" after the JSON is not stripped and reaches the
        // JSON parser.
        if (content.empty() || content.front() == '#' || content.substr(0, 2) == "//") continue;

        std::string problem;
        const std::size_t eventsBefore = script.m_Events.size();
        // A repeated field would silently keep its last value, so {"frame": 1, "frame": 9} would run
        // at an unexpected frame: it is refused.
        json parsed;
        // Gets `line` and not the trimmed `content`, so that leading blanks count in a reported
        // column.
        if (JsonText::Parse(line, parsed, problem, true))
            problem = InputScriptLineParser(parsed, script.m_Events).Parse();
        else
            problem = JsonProblem(problem);
        if (problem.empty()) continue;
        // Rolls back to the state before this line, so a rejected line leaves no events behind
        // whatever its parse method had added.
        script.m_Events.resize(eventsBefore);
        if (++problemCount <= kMaxReportedProblems) {
            problems.push_back(script.m_SourceName + ":" + std::to_string(lineNumber) + ": " + problem);
        }
    }

    if (problemCount > 0) {
        if (error) {
            error->clear();
            for (const std::string& line : problems) *error += line + "\n";
            if (problemCount > kMaxReportedProblems) {
                *error += script.m_SourceName + ": " + std::to_string(problemCount - kMaxReportedProblems) +
                          " more problems\n";
            }
            // At least one problem was written, so there is a final line feed to remove.
            error->pop_back();
        }
        return std::nullopt;
    }
    // Needed even when the file is in frame order: a tap on frame 5 followed by another line for
    // frame 5 gives 5, 6, 5. Stability keeps the file order within a frame. `lastFrame` also
    // relies on the sort.
    std::stable_sort(script.m_Events.begin(), script.m_Events.end(),
                     [](const Event& a, const Event& b) { return a.frame < b.frame; });
    return script;
}

void InputScript::Apply(InputSystem& input, int frame) const {
    // Finds the first event that is not before `frame`. With events on frames 3, 5, 5, 8, frame 5
    // starts at the second and stops at the fourth, while frame 6 starts at the fourth and runs no
    // pass.
    const auto begin = std::lower_bound(m_Events.begin(), m_Events.end(), frame,
                                        [](const Event& event, int f) { return event.frame < f; });
    VirtualControls& controls = input.virtualControls();
    for (auto it = begin; it != m_Events.end() && it->frame == frame; ++it) {
        const Event& event = *it;
        // Axes and buttons go to the virtual controls, everything else through the public feeds of
        // `InputSystem`. Those feeds filter as usual: a "down" for a key that is already down does
        // nothing.
        switch (event.kind) {
            case Kind::Axis:
                controls.SetAxis(event.name, event.value);
                break;
            case Kind::Button:
                if (event.down) {
                    controls.Press(event.name);
                } else {
                    controls.Release(event.name);
                }
                break;
            case Kind::Touch:
                if (event.hasPosition) {
                    input.TouchEvent(event.index, event.phase, event.position);
                } else {
                    input.TouchEvent(event.index, event.phase);
                }
                break;
            case Kind::Key:
                if (event.down) {
                    input.KeyDown(event.key);
                } else {
                    input.KeyUp(event.key);
                }
                break;
            case Kind::MouseMove:
                input.MouseMove(event.position);
                break;
            case Kind::MouseButton:
                input.MouseButton(event.index, event.down);
                break;
            case Kind::Scroll:
                input.MouseScroll(event.value);
                break;
            case Kind::Screen:
                input.SetScreenSize(event.width, event.height);
                break;
        }
    }
}

}  // namespace hw
