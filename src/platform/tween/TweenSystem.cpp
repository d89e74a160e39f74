/*
 * Steps the players in the active list by the frame's delta time, and restarts tweens by id on the
 * players it gathers into a reused scratch list.
 */
#include "platform/tween/TweenSystem.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/tween/TweenPlayer.h"

namespace hw {

TweenSystem::TweenSystem(Engine& engine) : m_Engine(engine) {
    m_Scratch.reserve(64);
}

TweenSystem& TweenSystem::Current() {
    return Engine::Current().GetSystem<TweenSystem>();
}

void TweenSystem::RestartEverywhere(std::string_view id) {
    m_Scratch.clear();
    m_Engine.FindObjectsOfType<TweenPlayer>(m_Scratch, true);
    const std::string key(id);
    for (TweenPlayer* player : m_Scratch) player->Restart(key);
    m_Scratch.clear();
}

void TweenSystem::OnFrameAnimate() {
    const float dt = m_Engine.time().deltaTime;
    // With no time passed no player is advanced, so no tween rewrites its target.
    if (dt <= 0.0f) return;
    m_Players.Walk([dt](TweenPlayer& p) { Engine::Guard(&p, "Tween", [&] { p.Advance(dt); }); });
}

}  // namespace hw
