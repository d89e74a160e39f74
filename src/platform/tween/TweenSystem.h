#pragma once
#include <string_view>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/engine/ActiveList.h"

namespace hw {

class Engine;
class TweenPlayer;

/// Moves the active tween players on once per frame, after the frame hooks, by the scaled frame time.
class TweenSystem final : public EngineSystem {
public:
    explicit TweenSystem(Engine& engine);
    static TweenSystem& Current();

    ActiveList<TweenPlayer>& players() { return m_Players; }
    /// Restarts the tweens with `id` on every player of the loaded scenes, active or not.
    void RestartEverywhere(std::string_view id);

    void OnFrameAnimate() override;

private:
    Engine& m_Engine;
    ActiveList<TweenPlayer> m_Players;
    std::vector<TweenPlayer*> m_Scratch;
};

}  // namespace hw
