#pragma once
#include <array>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Layers.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/render/Camera.h"

namespace hw {

/// One quality tier's camera settings. `distances` holds one cull distance per layer (0: the far
/// plane); in content up to 32 numbers (the missing ones 0) or an object of layer names.
struct QualitySpecificSettings {
    int minimumQualitySetting = 0;
    float nearPlane = 0.3f;
    float farPlane = 1000.0f;
    LayerDistances distances;

    static void Describe(RecordBuilder<QualitySpecificSettings>& record);
};

/// Per-quality-level settings of the camera on the same object: clip planes and per-layer cull
/// distances measured spherically, applied once before the first frame and published to every shader
/// as "_LayerCullDistances" (the distances as fractions of far − near). The camera keeps whatever
/// was set last, so with the gameplay camera manager on the same camera the later setting wins.
class LayerCullDistances final : public Component {
public:
    static constexpr const char* kGlobalName = "_LayerCullDistances";

    Ref<hw::Camera> camera;
    std::vector<QualitySpecificSettings> settings;
    int pickedSetting = 0;
    std::array<float, Layers::kCount> computedDistances{};

    /// The entry for quality level `quality`: among entries whose minimum is at most `quality`
    /// the one with the highest minimum (the earlier on a tie), else 0, even for an empty list.
    static int PickSetting(const std::vector<QualitySpecificSettings>& settings, int quality);

    static void Describe(TypeBuilder<LayerCullDistances>& type);

    void OnActivate() override;
    void OnStart() override;

private:
    /// Whether `s` can be applied; logs why not. Equal (or reversed) clip planes give no depth range
    /// to divide by, so such an entry is refused whole.
    bool Usable(const QualitySpecificSettings& s) const;
};

}  // namespace hw
