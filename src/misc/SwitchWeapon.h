#pragma once
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"

namespace hw {

/// A showcase button that swaps the character's two weapons: each release of the pointer over it
/// shows the other weapon and the matching picture on `weaponButton`.
class SwitchWeapon final : public Component {
public:
    Ref<SceneObject> weapon1;
    Ref<SceneObject> weapon2;
    Ref<Image> weaponButton;
    std::shared_ptr<Texture> button1;
    std::shared_ptr<Texture> button2;

    /// The first weapon shown, the second hidden, `button1` on the button; also run before the
    /// first frame.
    void OnStart() override;

    static void Describe(TypeBuilder<SwitchWeapon>& type);

    void OnPointerUp() override;

private:
    void Show(bool first);
};

}  // namespace hw
