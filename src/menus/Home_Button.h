#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

class SceneObject;

/// The way from a level back to the menus: `button` shows only while one of `panels` (the pause
/// panel, the result panels) is up, so it never sits under the child's thumb during play.
class Home_Button final : public Component {
public:
    Ref<SceneObject> button;
    std::vector<Ref<SceneObject>> panels;

    static void Describe(TypeBuilder<Home_Button>& type);
    void OnStart() override;
    void OnFrame() override;

private:
    bool AnyPanelUp() const;
};

}  // namespace hw
