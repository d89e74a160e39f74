#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

/// The two-button dialog the platform shows for the game: an in-game modal drawn in the GUI pass
/// (title, message, a yes and a no button). Yes opens the dialog's link (when it has one) through
/// the device, then either button closes the dialog. `Show` makes one on a new object of the
/// active scene; it lives until answered or until its scene goes.
class DialogPrompt final : public Component {
public:
    static constexpr float kWidth = 560.0f;
    static constexpr float kHeight = 260.0f;

    std::string title;
    std::string message;
    std::string yesButton = "Yes";
    std::string noButton = "No";
    std::string urlString;

    static DialogPrompt& Show(std::string title, std::string message, std::string yesButton,
                              std::string noButton, std::string urlString);

    /// What the buttons do, callable from content and tests.
    void Yes();
    void No();
    bool answered() const { return m_Answered; }

    static void Describe(TypeBuilder<DialogPrompt>& type);

    void OnGui() override;

private:
    void Close();
    bool m_Answered = false;
};

}  // namespace hw
