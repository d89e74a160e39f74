/*
 * Holds render state shared by the whole engine: the current quality level and named global float
 * arrays. The level names are copied from the project settings at construction, so the engine must
 * be able to supply those settings by then. Arrays are stored under the numeric id that Material
 * gives their name, and the name-based getters go through the id-based one.
 */
#include "platform/render/RenderWorld.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/render/Material.h"
#include "platform/scene/ProjectSettings.h"

namespace hw {

RenderWorld::RenderWorld(Engine& engine) {
    const ProjectSettings& project = engine.GetSystem<ProjectSettings>();
    m_QualityNames = project.qualityLevels;
    // With at least one name the highest level is never below 0, which the clamps here and in
    // SetQualityLevel depend on.
    if (m_QualityNames.empty()) m_QualityNames.push_back("Default");
    m_QualityLevel = std::clamp(project.defaultQualityLevel, 0, static_cast<int>(m_QualityNames.size()) - 1);
}

RenderWorld& RenderWorld::Current() {
    return Engine::Current().GetSystem<RenderWorld>();
}

void RenderWorld::SetQualityLevel(int level) {
    const int last = static_cast<int>(m_QualityNames.size()) - 1;
    // With three levels, a request for 5 logs a warning and selects 2.
    if (level < 0 || level > last) {
        Log::Warning("Quality level " + std::to_string(level) + " is outside 0.." + std::to_string(last) +
                     "; using " + std::to_string(std::clamp(level, 0, last)));
        level = std::clamp(level, 0, last);
    }
    m_QualityLevel = level;
}

void RenderWorld::SetGlobalFloatArray(std::string_view name, std::span<const float> values) {
    const int id = Material::PropertyToID(name);
    for (GlobalArray& g : m_Globals)
        if (g.id == id) {
            // Overwrites the stored copy, so spans handed out earlier for this id must not be used
            // afterwards.
            g.values.assign(values.begin(), values.end());
            return;
        }
    m_Globals.push_back({id, std::vector<float>(values.begin(), values.end())});
}

std::span<const float> RenderWorld::GetGlobalFloatArray(std::string_view name) const {
    return GetGlobalFloatArray(Material::PropertyToID(name));
}

std::span<const float> RenderWorld::GetGlobalFloatArray(int id) const {
    for (const GlobalArray& g : m_Globals)
        if (g.id == id) return g.values;
    // An id that was never set yields an empty span, which GetGlobalFloat turns into 0.
    return {};
}

float RenderWorld::GetGlobalFloat(std::string_view name) const {
    const std::span<const float> values = GetGlobalFloatArray(name);
    return values.empty() ? 0.0f : values.front();
}

}  // namespace hw
