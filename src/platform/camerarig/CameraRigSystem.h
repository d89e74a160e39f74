#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/EngineSystem.h"

namespace hw {

class Engine;
class VirtualCamera;
class CameraBrain;

/// Runs the camera rig once per frame, after the game's after-all-updates hooks and after every
/// other system of that stage: each active virtual camera takes its shot, then every active brain
/// places its camera from the live one. Cameras and brains join while active and enabled.
class CameraRigSystem final : public EngineSystem {
public:
    /// Sorts after every other system's after-all-updates work, so jitters and shakes show at once.
    static constexpr int kOrder = 1000000;

    explicit CameraRigSystem(Engine& engine);

    void Add(VirtualCamera& camera);
    void Remove(VirtualCamera& camera);
    void Add(CameraBrain& brain);
    void Remove(CameraBrain& brain);

    /// The camera a brain shows now: the highest priority among the active virtual cameras, the most
    /// recently activated one on a tie; nullptr when none is active.
    VirtualCamera* LiveCamera() const;
    const std::vector<VirtualCamera*>& cameras() const { return m_Cameras; }

    void OnAfterLateFrame() override;
    int order() const override { return kOrder; }

private:
    // Members remember their index in these lists, so leaving is a swap with the last.
    template <class T>
    static void Join(std::vector<T*>& list, T& item);
    template <class T>
    static void Leave(std::vector<T*>& list, T& item);

    Engine& m_Engine;
    std::vector<VirtualCamera*> m_Cameras;
    std::vector<CameraBrain*> m_Brains;
    std::uint64_t m_NextActivation = 1;
};

}  // namespace hw
