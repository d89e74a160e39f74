#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

/// The native-advert panel: while it is active the native-advert holder holds an advert for it.
/// `NextScene` leaves for the scene "Test".
class NativeAdsController final : public Component {
public:
    static constexpr const char* kNextScene = "Test";

    void NextScene();

    static void Describe(TypeBuilder<NativeAdsController>& type);

    void OnActivate() override;
    void OnDeactivate() override;
};

}  // namespace hw
