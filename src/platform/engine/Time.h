#pragma once
#include <cstdint>

namespace hw {

/// The engine's clocks for the current frame. Game time is scaled; it stands still at time scale 0.
struct TimeState {
    float deltaTime = 0;          // scaled frame time (the step time inside physics steps)
    float unscaledDeltaTime = 0;  // real frame time, clamped to kMaxFrameTime
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    double time = 0;              // scaled time since the engine started
    double unscaledTime = 0;
    double fixedTime = 0;         // scaled time of the physics steps taken
    std::int64_t frameCount = 0;  // rendered frames so far (the current frame's number)
    int targetFrameRate = -1;
    bool inPhysicsStep = false;
    static constexpr float kMaxFrameTime = 1.0f / 3.0f;
    static constexpr int kMaxStepsPerFrame = 8;
};

/// Read access to the current engine's clocks, and the time scale.
class Time {
public:
    /// Scaled frame time; inside a physics step it is the step time.
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static float time();
    static double timeAsDouble();
    static float unscaledTime();
    static std::int64_t frameCount();
    static float timeScale();
    static void SetTimeScale(float scale);
    static int targetFrameRate();
    static void SetTargetFrameRate(int rate);
    static bool inPhysicsStep();
};

}  // namespace hw
