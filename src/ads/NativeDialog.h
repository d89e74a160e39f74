#pragma once
#include <string>

namespace hw {

/// A yes/no dialog request: the title, message and button labels, and the link the yes button
/// opens. `init()` asks the platform to show it (in this build an in-game modal, `DialogPrompt`).
class NativeDialog {
public:
    NativeDialog(std::string title, std::string message);
    NativeDialog(std::string title, std::string message, std::string yesButtonText, std::string noButtonText);

    std::string urlString;

    void SetUrlString(std::string urlString);
    void init();

    const std::string& titleText() const { return title; }
    const std::string& messageText() const { return message; }
    const std::string& yesLabel() const { return yesButton; }
    const std::string& noLabel() const { return noButton; }

private:
    std::string title;
    std::string message;
    std::string yesButton;
    std::string noButton;
};

}  // namespace hw
