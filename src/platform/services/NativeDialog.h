#pragma once
#include <string>

#include "platform/engine/Object.h"

namespace hw {

class SceneObject;

/// The device's two-button dialog, shown as a modal over the game: a title, a message, a yes and a
/// no button. Yes opens `link` (when there is one) through the device's link opener; either button
/// closes the dialog. While it is up a dim layer under it catches every press, so nothing behind it
/// can be touched. One dialog at a time: a request while one is up is logged and dropped. The dialog
/// belongs to the active scene and goes with it.
class NativeDialog {
public:
    struct Request {
        std::string title;
        std::string message;
        std::string yes = "Yes";
        std::string no = "No";
        std::string link;
    };

    /// Shows the dialog; false (after a log line) when one is already up.
    static bool Show(const Request& request);
    static bool IsShowing();
    /// What the buttons do: yes opens the link; both close the dialog.
    static void Answer(bool yes);
    /// The dialog's root object while it is up (tests press its buttons: "Box/Yes", "Box/No").
    static SceneObject* Current();

private:
    static Ref<SceneObject> s_Open;
    static std::string s_Link;
};

}  // namespace hw
