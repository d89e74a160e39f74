#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

/// Guard of a "free coins for an advert" button, before its first frame: with rewarded free coins
/// switched off it disables itself and hides its object; switched on but offline (always, in this
/// build) it hides its object; otherwise the button stays.
class FreeCoinsAdButton final : public Component {
public:
    static void Describe(TypeBuilder<FreeCoinsAdButton>&) {}

    void OnStart() override;
};

}  // namespace hw
