#pragma once
#include <string>

#include "TriggerTestScenes.h"

namespace hw::test {

/// A conversation trigger named `name` for Pip, framed by Pip's dialogue camera, with `lines` (JSON
/// array of lines) and an end hook that says "end <name>". `extra` is spliced into the record.
inline std::string Conversation(const std::string& name, const std::string& lines, const std::string& extra = "") {
    return R"(,
    { "id": ")" + name + R"(", "name": ")" + name + R"(", "components": [ { "type": "DialogueTrigger", "dialogues": {
        "Human": { "object": "pip" }, "Focus": { "object": "pip/dialogueCamera" }, "dialogue": )" +
           lines + R"(, "DialogueEndEvent": )" + Hook(Say("end " + name)) + extra + R"( } } ] })";
}

inline std::string Line(const std::string& text, const std::string& action = "", const std::string& say = "") {
    std::string line = R"({ "sentences": ")" + text + R"(")";
    if (!action.empty()) line += R"(, "Actions": { "object": "pip/)" + action + R"(" })";
    if (!say.empty()) line += R"(, "TriggerEvents": )" + Hook(Say(say));
    return line + " }";
}

/// The level with the HUD (UIManager) and the conversations used by the dialogue tests.
inline std::string DialogueLevel(const std::string& more = "") {
    const std::string three = "[" + Line("One.", "wave", "line 1") + ", " + Line("Two two.", "", "line 2") + ", " +
                              Line("Three three three.", "talk", "line 3") + "]";
    return LevelScene(R"(,
    { "id": "fixedCam", "name": "Fix_Cam", "active": false },
    { "template": "templates/hud.json", "id": "hud" })" +
                      Conversation("Three", three,
                                   R"(, "BlendModeStart": { "style": "Linear", "duration": 1.5 },
                                        "BlendModeEnd": { "style": "EaseIn", "duration": 0.75 })") +
                      Conversation("Other", "[" + Line("Somebody else speaks now.") + "]") +
                      Conversation("Empty", "[]") +
                      Conversation("Thirty", "[" + Line("Thirty characters in this line", "", "") + "]") +
                      Conversation("Keep", "[" + Line("Look!", "cheer") + "]", R"(, "AtEndDefaultState": false)") +
                      Conversation("Accents", "[" + Line("H\u00e9 \u00e0 toi") + "]") + more);
}

}  // namespace hw::test
