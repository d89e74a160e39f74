#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/tween/AuthoredTween.h"

namespace hw {

/// Plays the tweens authored on an object, in scaled game time (a frozen game freezes them), while
/// the object is active. Tweens exist from the moment the scene is built and outlive their end:
/// restarting one rewinds it to its start value at once and plays it from the beginning again,
/// whether it was running, finished or never played, so a restart may come before the player's own
/// creation hook. Tweens with `autoPlay` start when the player is created.
class TweenPlayer final : public Component {
public:
    std::vector<AuthoredTween> tweens;

    /// Restarts every tween of this player with id `id`.
    void Restart(const std::string& id);
    /// Restarts every tween of this player (the way to restart a tween authored without an id).
    void RestartAll();
    /// Restarts the tweens with id `id` on every player in the loaded scenes, active or not.
    static void RestartEverywhere(std::string_view id);

    /// Resumes paused tweens and starts those never played; running and finished ones are left.
    void Play();
    void Pause();

    bool IsPlaying(std::string_view id) const;
    /// Seconds since the tween's last restart (delay included).
    float Elapsed(std::size_t index) const;

    /// Moves every playing tween on by `dt` seconds.
    void Advance(float dt);

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;

    static void Describe(TypeBuilder<TweenPlayer>& type);

private:
    struct Run {
        double elapsed = 0.0;  // double, so sixty frames of 1/60 s make a full second
        bool started = false;
        bool playing = false;
        bool captured = false;
        Vec4 base{0.0f};  // the property's value when the tween first played
    };

    void EnsureRuns();
    void RestartAt(std::size_t index);
    /// Applies the tween's value at its current time; true when it has just finished.
    bool Evaluate(std::size_t index);
    SceneObject& TargetOf(const AuthoredTween& tween) const;
    Vec4 Read(const AuthoredTween& tween) const;
    void Write(const AuthoredTween& tween, Vec4 value) const;

    std::vector<Run> m_Runs;
    std::int32_t m_ListIndex = -1;
};

}  // namespace hw
