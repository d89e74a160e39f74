#pragma once

namespace hw {

/// A screen shake asked for by gameplay (the hero hurt, a blast nearby). Folders that raise it sit
/// below the camera folder that carries it out, so the request travels through this one listener
/// slot, set when the camera types are registered. Without a listener a request does nothing.
class ShakeRequests {
public:
    using Listener = void (*)(float amount, float seconds);

    static void Listen(Listener listener) { s_Listener = listener; }
    static void Raise(float amount, float seconds) {
        if (s_Listener) s_Listener(amount, seconds);
    }

private:
    static inline Listener s_Listener = nullptr;
};

/// The shake of every camera when the hero is hit: jitter radius and seconds.
inline constexpr float kPlayerHitShakeAmount = 0.05f;
inline constexpr float kPlayerHitShakeTime = 0.4f;

}  // namespace hw
