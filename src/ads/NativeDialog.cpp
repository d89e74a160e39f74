/*
 * Collects the texts and the link of a yes/no prompt and hands them over together when init()
 * runs, so SetUrlString() has to be called before it; the two-text constructor delegates to the
 * longer one with fixed labels.
 */
#include "ads/NativeDialog.h"

#include "platform/services/DialogPrompt.h"

namespace hw {

NativeDialog::NativeDialog(std::string titleText, std::string messageText)
    : NativeDialog(std::move(titleText), std::move(messageText), "Yes", "No") {}

NativeDialog::NativeDialog(std::string titleText, std::string messageText, std::string yesButtonText,
                           std::string noButtonText)
    : title(std::move(titleText)),
      message(std::move(messageText)),
      yesButton(std::move(yesButtonText)),
      noButton(std::move(noButtonText)) {}

void NativeDialog::SetUrlString(std::string url) {
    urlString = std::move(url);
}

void NativeDialog::init() {
    DialogPrompt::Show(title, message, yesButton, noButton, urlString);
}

}  // namespace hw
