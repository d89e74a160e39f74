/*
 * Draws a modal on each GUI pass and turns a button press into one answer. Show creates the
 * component and fills its texts, OnGui draws it and calls Yes or No, and both end in Close. The
 * answered flag is shared by all of them and lets only the first answer count.
 */
#include "platform/services/DialogPrompt.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/services/Device.h"
#include "platform/ui/ImmediateGui.h"

namespace hw {

void DialogPrompt::Describe(TypeBuilder<DialogPrompt>& type) {
    type.Field("title", &DialogPrompt::title)
        .Field("message", &DialogPrompt::message)
        .Field("yesButton", &DialogPrompt::yesButton)
        .Field("noButton", &DialogPrompt::noButton)
        .Field("urlString", &DialogPrompt::urlString);
    type.Op("Yes", &DialogPrompt::Yes).Op("No", &DialogPrompt::No);
}

// All five texts overwrite the field defaults, so an empty button text stays empty and does not
// fall back to "Yes" or "No".
DialogPrompt& DialogPrompt::Show(std::string title, std::string message, std::string yesButton,
                                 std::string noButton, std::string urlString) {
    Log::Info("Dialog: " + title);
    SceneObject& object = Engine::Current().CreateObject("DialogPrompt");
    auto* dialog = object.AddComponent<DialogPrompt>();
    dialog->title = std::move(title);
    dialog->message = std::move(message);
    dialog->yesButton = std::move(yesButton);
    dialog->noButton = std::move(noButton);
    dialog->urlString = std::move(urlString);
    return *dialog;
}

void DialogPrompt::Close() {
    // Set before the destroy request, so further presses or draws do nothing for as long as the
    // component still exists.
    m_Answered = true;
    Engine::Current().Destroy(sceneObject());
}

void DialogPrompt::Yes() {
    if (m_Answered) return;
    if (!urlString.empty()) Device::Current().OpenURL(urlString);
    Close();
}

void DialogPrompt::No() {
    if (m_Answered) return;
    Close();
}

void DialogPrompt::OnGui() {
    if (m_Answered) return;
    const InputSystem& input = InputSystem::Current();
    const float x = (static_cast<float>(input.screenWidth()) - kWidth) * 0.5f;
    const float y = (static_cast<float>(input.screenHeight()) - kHeight) * 0.5f;
    ImmediateGui::Label({x, y, kWidth, 60.0f}, title);
    ImmediateGui::Label({x, y + 70.0f, kWidth, 100.0f}, message);
    // Leaves 20 units at each side and between the buttons: (560 - 60) / 2 = 250, so yes spans
    // x+20 to x+270 and no spans x+290 to x+540.
    const float buttonWidth = (kWidth - 60.0f) * 0.5f;
    if (ImmediateGui::Button({x + 20.0f, y + 190.0f, buttonWidth, 56.0f}, yesButton)) Yes();
    // Yes may have closed the dialog just above, in which case the second button is not drawn.
    if (!m_Answered &&
        ImmediateGui::Button({x + 40.0f + buttonWidth, y + 190.0f, buttonWidth, 56.0f}, noButton))
        No();
}

}  // namespace hw
