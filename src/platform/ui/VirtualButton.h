#pragma once
#include <string>

#include "platform/ui/UiControl.h"

namespace hw {

/// An on-screen button that holds the virtual button `buttonName` ("Jump", "Fire1", …) while any
/// pointer holds it, and lets go on the last release or when it is switched off.
class VirtualButton final : public UiControl {
public:
    std::string buttonName = "Jump";

    bool held() const { return m_Held; }

    void OnPointerPress(const PointerEvent& e) override;
    void OnPointerRelease(const PointerEvent& e) override;
    void OnDeactivate() override;

    static void Describe(TypeBuilder<VirtualButton>& type);

private:
    void Set(bool held);
    bool m_Held = false;
};

}  // namespace hw
