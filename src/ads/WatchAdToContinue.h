#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/ui/TextLabel.h"

namespace hw {

/// The "watch an advert to continue" panel: its content, a countdown and the countdown's label.
/// Guard before its first frame: with advert-to-continue switched off it disables itself and hides
/// its object.
class WatchAdToContinue final : public Component {
public:
    Ref<SceneObject> content;
    float counter = 6.0f;
    Ref<TextLabel> counterText;

    static void Describe(TypeBuilder<WatchAdToContinue>& type);

    void OnStart() override;
};

}  // namespace hw
