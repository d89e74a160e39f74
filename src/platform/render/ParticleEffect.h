#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Random.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/math/Color.h"

namespace hw {

enum class ParticleShape : std::uint8_t { Point, Sphere, Cone };
enum class ParticleSpace : std::uint8_t { Local, World };
enum class ParticleStopMode : std::uint8_t { StopEmitting, StopEmittingAndClear };

HW_ENUM_NAMES(ParticleShape, {"Point", ParticleShape::Point}, {"Sphere", ParticleShape::Sphere},
              {"Cone", ParticleShape::Cone});
HW_ENUM_NAMES(ParticleSpace, {"Local", ParticleSpace::Local}, {"World", ParticleSpace::World});

/// `count` particles at once, `time` seconds into each cycle of the effect.
struct ParticleBurst {
    float time = 0.0f;
    int count = 10;
    static void Describe(RecordBuilder<ParticleBurst>& b) {
        b.Field("time", &ParticleBurst::time).Field("count", &ParticleBurst::count);
    }
};

/// A particle effect with a small CPU simulation, so that live counts and lifetimes are real: the
/// desktop runner draws the particles, game code asks whether any are left.
///
/// Playback time runs in scaled game time while the object is active (a frozen game shows a frozen
/// effect). Emission happens from `startDelay` for `duration` seconds (repeating while `looping`):
/// `emissionRate` particles per second plus the bursts. Particles live on after emission ends or the
/// effect is stopped, until their lifetime is over. With `playOnStart` the effect plays each time
/// it becomes active. Operations "with children" also reach every effect on descendant objects.
/// Particles are kept in a buffer sized at creation for `maxParticles`; emission beyond it is dropped.
class ParticleEffect final : public Component {
public:
    float duration = 5.0f;
    bool looping = true;
    bool playOnStart = true;
    float startDelay = 0.0f;
    float startLifetime = 5.0f;
    /// 0..1: each particle lives startLifetime × (1 − lifetimeVariation × a random value in [0, 1]).
    float lifetimeVariation = 0.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    Color startColor = Color::White();
    /// Multiplies the project's gravity.
    float gravityModifier = 0.0f;
    float emissionRate = 10.0f;
    std::vector<ParticleBurst> bursts;
    bool emissionEnabled = true;
    int maxParticles = 1000;
    /// Cone: from a disc of `shapeRadius` along the object's forward axis, spread by `coneAngle`
    /// degrees; Sphere: from inside a ball of `shapeRadius`, outwards; Point: from the origin, forward.
    ParticleShape shape = ParticleShape::Cone;
    float shapeRadius = 1.0f;
    float coneAngle = 25.0f;
    /// Local: particles move with the object; World: they stay where they were emitted.
    ParticleSpace simulationSpace = ParticleSpace::Local;
    /// 0 derives the seed from the component, so runs repeat but effects differ from each other.
    std::uint32_t randomSeed = 0;

    struct Particle {
        Vec3 position;  // in the simulation space
        Vec3 velocity;
        Color color;
        float size;
        float age;
        float lifetime;
    };

    /// Starts (from time 0 when stopped) or resumes a paused effect; a playing effect goes on.
    void Play() { Play(true); }
    void Play(bool withChildren);
    void Stop() { Stop(true, ParticleStopMode::StopEmitting); }
    void Stop(bool withChildren, ParticleStopMode mode = ParticleStopMode::StopEmitting);
    void Pause() { Pause(true); }
    void Pause(bool withChildren);
    /// Removes every live particle.
    void Clear() { Clear(true); }
    void Clear(bool withChildren);
    /// Moves the playback time ("time = 0" rewinds, so the next frames emit from the start again);
    /// live particles stay.
    void SetTime(float time);
    void Rewind() { SetTime(0.0f); }

    float time() const { return m_Time; }
    bool isPlaying() const { return m_State == State::Playing; }
    bool isPaused() const { return m_State == State::Paused; }
    bool isStopped() const { return m_State == State::Stopped; }
    /// Playing and inside the emission period, with emission on.
    bool isEmitting() const;
    int particleCount() const { return static_cast<int>(m_Particles.size()); }
    std::span<const Particle> particles() const { return m_Particles; }
    /// Live particles, or more to come (playing or paused with emission time left).
    bool IsAlive(bool withChildren = true) const;

    /// Advances the simulation by `dt` seconds (the frame hook passes the scaled frame time).
    void Simulate(float dt);

    void OnCreate() override;
    void OnActivate() override;
    void OnFrame() override;

    static void Describe(TypeBuilder<ParticleEffect>& type);

private:
    enum class State : std::uint8_t { Stopped, Playing, Paused };

    bool WillEmitAt(float time) const;
    void Emit(float from, float to);
    void Spawn(int count);
    void Reserve();
    template <class F>
    void ForEachChildEffect(F&& fn);
    template <class F>
    void ForEachChildEffect(F&& fn) const;

    std::vector<Particle> m_Particles;
    Random m_Random;
    State m_State = State::Stopped;
    float m_Time = 0.0f;
    float m_EmitCarry = 0.0f;  // fraction of a particle owed by the rate
};

}  // namespace hw
