#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/engine/ActiveList.h"

namespace hw {

class BlobShadow;
class Camera;
class Engine;
class Light;
class Renderer;

/// The render data of one engine that is not a component: the active cameras, renderers, lights and
/// blob shadows (what the desktop runner draws each frame, without walking the hierarchy), the
/// quality level and the global shader values. Components enter the lists while active and enabled.
class RenderWorld final : public EngineSystem {
public:
    explicit RenderWorld(Engine& engine);
    /// The current engine's render world (created on first use).
    static RenderWorld& Current();

    ActiveList<Camera>& cameras() { return m_Cameras; }
    ActiveList<Renderer>& renderers() { return m_Renderers; }
    ActiveList<Light>& lights() { return m_Lights; }
    ActiveList<BlobShadow>& blobShadows() { return m_BlobShadows; }

    /// The quality level in force, an index into the project's quality levels; it starts at the
    /// project's default.
    int qualityLevel() const { return m_QualityLevel; }
    /// Out-of-range levels are clamped to the project's range, with a log line.
    void SetQualityLevel(int level);
    const std::vector<std::string>& qualityLevelNames() const { return m_QualityNames; }

    /// Global shader values by name, seen by every shader; a later call replaces the whole array.
    void SetGlobalFloatArray(std::string_view name, std::span<const float> values);
    /// Empty when never set.
    std::span<const float> GetGlobalFloatArray(std::string_view name) const;
    /// By property id (Material::PropertyToID), for per-frame readers: no name lookup, no allocation.
    std::span<const float> GetGlobalFloatArray(int id) const;
    void SetGlobalFloat(std::string_view name, float value) { SetGlobalFloatArray(name, {&value, 1}); }
    /// 0 when never set.
    float GetGlobalFloat(std::string_view name) const;

private:
    struct GlobalArray {
        int id;
        std::vector<float> values;
    };
    ActiveList<Camera> m_Cameras;
    ActiveList<Renderer> m_Renderers;
    ActiveList<Light> m_Lights;
    ActiveList<BlobShadow> m_BlobShadows;
    std::vector<std::string> m_QualityNames;
    int m_QualityLevel = 0;
    std::vector<GlobalArray> m_Globals;
};

}  // namespace hw
