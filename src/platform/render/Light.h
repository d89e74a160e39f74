#pragma once
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/math/Color.h"

namespace hw {

enum class LightType : std::uint8_t { Directional, Point, Spot };

HW_ENUM_NAMES(LightType, {"Directional", LightType::Directional}, {"Point", LightType::Point},
              {"Spot", LightType::Spot});

/// A light source. Directional lights shine along the object's forward axis; point and spot lights
/// reach `range` units. Switching the component off puts the light out.
class Light final : public Component {
public:
    /// "lightType" in content: "type" names the component there.
    LightType lightType = LightType::Point;
    Color color = Color::White();
    float intensity = 1.0f;
    /// How much the light contributes to bounced (indirect) lighting.
    float bounceIntensity = 1.0f;
    float range = 10.0f;
    /// Full cone angle of a spot light, in degrees.
    float spotAngle = 30.0f;

    void OnActivate() override;
    void OnDeactivate() override;

    static void Describe(TypeBuilder<Light>& type);

private:
    std::int32_t m_ListIndex = -1;
};

}  // namespace hw
