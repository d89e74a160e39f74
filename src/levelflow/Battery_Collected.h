#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

/// A battery pickup remembered across runs: its scene-object name is its preference key (1 =
/// collected), so a collected battery is gone before the level's first frame. Names must be unique.
class Battery_Collected final : public Component {
public:
    void check_If_Collected();
    /// Stores 1 under the battery's key; bound to the pickup hook.
    void Collected();

    const std::string& batteryName() const { return Battery_Name; }

    static void Describe(TypeBuilder<Battery_Collected>& type);

    void OnStart() override;

private:
    std::string Battery_Name;
};

}  // namespace hw
