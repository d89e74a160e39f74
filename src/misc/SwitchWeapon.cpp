/*
 * Start and pointer release both go through Show, which gives the two weapons opposite active
 * states and picks the button texture to match.
 */
#include "misc/SwitchWeapon.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace hw {

void SwitchWeapon::Describe(TypeBuilder<SwitchWeapon>& type) {
    type.Field("weapon1", &SwitchWeapon::weapon1)
        .Field("weapon2", &SwitchWeapon::weapon2)
        .Field("weaponButton", &SwitchWeapon::weaponButton)
        .Field("button1", &SwitchWeapon::button1)
        .Field("button2", &SwitchWeapon::button2);
    type.Op("OnStart", &SwitchWeapon::OnStart);
}

void SwitchWeapon::Show(bool first) {
    if (!weapon1 || !weapon2) {
        Log::Warning("SwitchWeapon on " + sceneObject().path() + ": " + (weapon1 ? "weapon2" : "weapon1") +
                     " is not set");
        return;
    }
    weapon1->SetActive(first);
    weapon2->SetActive(!first);
    if (weaponButton) weaponButton->SetTexture(first ? button1 : button2);
}

void SwitchWeapon::OnStart() {
    Show(true);
}

void SwitchWeapon::OnPointerUp() {
    // The current choice is read from weapon1 itself, so a change made elsewhere is taken into
    // account. With weapon1 unset this calls Show(true), which logs and returns.
    Show(!(weapon1 && weapon1->activeSelf()));
}

}  // namespace hw
