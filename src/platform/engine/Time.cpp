/*
 * Forwards each static clock call to the TimeState of the engine that Engine::Current() returns at
 * that moment. Nothing is cached here, so a read gives whatever the state holds when it is called.
 */
#include "platform/engine/Time.h"

#include "platform/engine/Engine.h"

namespace hw {

float Time::deltaTime() { return Engine::Current().time().deltaTime; }
float Time::unscaledDeltaTime() { return Engine::Current().time().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return Engine::Current().time().fixedDeltaTime; }
float Time::time() { return static_cast<float>(Engine::Current().time().time); }
double Time::timeAsDouble() { return Engine::Current().time().time; }
float Time::unscaledTime() { return static_cast<float>(Engine::Current().time().unscaledTime); }
std::int64_t Time::frameCount() { return Engine::Current().time().frameCount; }
float Time::timeScale() { return Engine::Current().time().timeScale; }
// A negative scale is stored as 0, so -0.5 stops game time instead of running it backwards.
void Time::SetTimeScale(float scale) { Engine::Current().time().timeScale = scale < 0 ? 0 : scale; }
int Time::targetFrameRate() { return Engine::Current().time().targetFrameRate; }
void Time::SetTargetFrameRate(int rate) { Engine::Current().time().targetFrameRate = rate; }
bool Time::inPhysicsStep() { return Engine::Current().time().inPhysicsStep; }

}  // namespace hw
