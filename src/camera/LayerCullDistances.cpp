/*
 * Chooses one settings entry by the render world's quality level and applies its clip planes and
 * layer distances to the camera on the same object. OnActivate looks the camera up and OnStart
 * does the rest, so activation has to come first. OnStart returns before touching the camera or
 * the shader array when there is no entry, no camera, or an entry that Usable refuses.
 */
#include "camera/LayerCullDistances.h"

#include <cmath>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"

namespace hw {

void QualitySpecificSettings::Describe(RecordBuilder<QualitySpecificSettings>& record) {
    record.Field("minimumQualitySetting", &QualitySpecificSettings::minimumQualitySetting)
        .Field("nearPlane", &QualitySpecificSettings::nearPlane)
        .Field("farPlane", &QualitySpecificSettings::farPlane)
        .Field("distances", &QualitySpecificSettings::distances);
}

void LayerCullDistances::Describe(TypeBuilder<LayerCullDistances>& type) {
    type.Field("camera", &LayerCullDistances::camera)
        .Field("settings", &LayerCullDistances::settings)
        .Field("pickedSetting", &LayerCullDistances::pickedSetting);
    type.State("computedDistances", [](const LayerCullDistances& l) {
        Json a = Json::array();
        for (float d : l.computedDistances) a.push_back(detail::WriteFloat(d));
        return a;
    });
}

// -1 marks "nothing fits yet", and the strict comparison keeps the earlier entry on a tie. With
// minimums 0, 2, 4 and quality 3, entry 0 is taken, entry 1 beats it and entry 2 is skipped,
// giving 1. With minimums 2 and 4 and quality 1 nothing fits, so the result falls back to 0.
int LayerCullDistances::PickSetting(const std::vector<QualitySpecificSettings>& settings, int quality) {
    int picked = -1;
    for (std::size_t i = 0; i < settings.size(); ++i) {
        const int minimum = settings[i].minimumQualitySetting;
        if (minimum <= quality &&
            (picked < 0 || minimum > settings[static_cast<std::size_t>(picked)].minimumQualitySetting))
            picked = static_cast<int>(i);
    }
    return picked < 0 ? 0 : picked;
}

void LayerCullDistances::OnActivate() {
    camera = GetComponent<hw::Camera>();
}

bool LayerCullDistances::Usable(const QualitySpecificSettings& s) const {
    const std::string at = "LayerCullDistances on " + sceneObject().path() + ": settings[" +
                           std::to_string(pickedSetting) + "]: ";
    // Written as a negated "greater than" so that a NaN plane is refused as well. The finite check
    // catches an infinite far plane and a difference that overflows, either of which would spoil
    // the division in OnStart.
    if (!(s.farPlane > s.nearPlane) || !std::isfinite(s.farPlane - s.nearPlane)) {
        Log::Error(at + "the far plane (" + std::to_string(s.farPlane) +
                   ") must lie beyond the near plane (" + std::to_string(s.nearPlane) +
                   "); the camera keeps its settings");
        return false;
    }
    return true;
}

void LayerCullDistances::OnStart() {
    pickedSetting = PickSetting(settings, RenderWorld::Current().qualityLevel());
    // PickSetting returns 0 for an empty list, so this check must come before the indexing below.
    if (pickedSetting >= static_cast<int>(settings.size())) return;  // no entries: nothing to apply
    const QualitySpecificSettings& chosen = settings[static_cast<std::size_t>(pickedSetting)];
    if (!camera) {
        Log::Warning("LayerCullDistances on " + sceneObject().path() + ": there is no Camera on this object");
        return;
    }
    if (!Usable(chosen)) return;
    camera->farClipPlane = chosen.farPlane;
    camera->nearClipPlane = chosen.nearPlane;
    camera->SetLayerCullDistances(chosen.distances.values);
    camera->layerCullSpherical = true;
    const float range = chosen.farPlane - chosen.nearPlane;
    // Example: planes at 0.5 and 100.5 give a range of 100, so a layer distance of 25 is published
    // as 0.25, and a distance of 0 stays 0.
    for (std::size_t i = 0; i < computedDistances.size(); ++i)
        computedDistances[i] = chosen.distances.values[i] / range;
    RenderWorld::Current().SetGlobalFloatArray(kGlobalName, computedDistances);
}

}  // namespace hw
