/*
 * Runs a particle effect on the CPU: a playback state machine, a clock and an array of live
 * particles. Each frame Simulate first ages and moves the existing particles, then advances the
 * clock and hands the elapsed interval to Emit, which turns rate and bursts into counts for Spawn.
 * New particles therefore first move in the step after their birth. Stopping halts the clock but
 * not the particles, while pausing freezes both. Operations with children walk the descendant
 * objects and call the single-effect form on each effect found.
 */
#include "platform/render/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/scene/ProjectSettings.h"

namespace hw {
namespace {

// Upper bound on live particles and reserved memory, whatever `maxParticles` asks for.
constexpr int kMaxParticleCapacity = 100000;
constexpr int kMaxCyclesPerStep = 8;  // a very short looping effect cannot flood one frame

// Goes depth first and starts at the children, so effects on the starting object itself are not
// visited. `fn` is passed by reference so that one callable serves the whole recursion.
template <class F>
void VisitDescendants(const Transform& t, F& fn) {
    for (int i = 0; i < t.childCount(); ++i) {
        const Transform& child = *t.GetChild(i);
        for (Component* c : child.sceneObject().components())
            if (auto* e = dynamic_cast<ParticleEffect*>(c)) fn(*e);
        VisitDescendants(child, fn);
    }
}

}  // namespace

template <class F>
void ParticleEffect::ForEachChildEffect(F&& fn) {
    VisitDescendants(transform(), fn);
}

template <class F>
void ParticleEffect::ForEachChildEffect(F&& fn) const {
    VisitDescendants(transform(), fn);
}

void ParticleEffect::Play(bool withChildren) {
    // Only a stopped effect starts over; a paused one keeps its time and carry and so resumes
    // where it was. A time set while stopped is overwritten here.
    if (m_State == State::Stopped) {
        m_Time = 0.0f;
        m_EmitCarry = 0.0f;
    }
    m_State = State::Playing;
    // The walk already reaches every depth, so each effect is called with false; true would make
    // nested effects be visited repeatedly.
    if (withChildren) ForEachChildEffect([](ParticleEffect& e) { e.Play(false); });
}

void ParticleEffect::Stop(bool withChildren, ParticleStopMode mode) {
    m_State = State::Stopped;
    if (mode == ParticleStopMode::StopEmittingAndClear) m_Particles.clear();
    if (withChildren) ForEachChildEffect([mode](ParticleEffect& e) { e.Stop(false, mode); });
}

void ParticleEffect::Pause(bool withChildren) {
    // A stopped effect must stay stopped: if it became paused, the next Play would skip the reset
    // to time 0.
    if (m_State == State::Playing) m_State = State::Paused;
    if (withChildren) ForEachChildEffect([](ParticleEffect& e) { e.Pause(false); });
}

void ParticleEffect::Clear(bool withChildren) {
    m_Particles.clear();
    if (withChildren) ForEachChildEffect([](ParticleEffect& e) { e.Clear(false); });
}

// Negative, infinite and NaN times become 0. The carry is dropped because it belongs to the old
// position.
void ParticleEffect::SetTime(float time) {
    m_Time = std::max(0.0f, std::isfinite(time) ? time : 0.0f);
    m_EmitCarry = 0.0f;
}

// Tests only the end of the period: with a delay of 2 and a duration of 5, a non-looping effect
// passes from time 0 until just before 7.
bool ParticleEffect::WillEmitAt(float time) const {
    return emissionEnabled && (looping || time < startDelay + duration);
}

bool ParticleEffect::isEmitting() const {
    return m_State == State::Playing && WillEmitAt(m_Time);
}

bool ParticleEffect::IsAlive(bool withChildren) const {
    bool alive =
        !m_Particles.empty() || (m_State != State::Stopped && (looping || m_Time < startDelay + duration));
    // Descendants are asked only when this effect has nothing left itself.
    if (withChildren && !alive)
        ForEachChildEffect([&alive](const ParticleEffect& e) { alive = alive || e.IsAlive(false); });
    return alive;
}

void ParticleEffect::Reserve() {
    const auto capacity = static_cast<std::size_t>(std::clamp(maxParticles, 0, kMaxParticleCapacity));
    if (m_Particles.capacity() < capacity) m_Particles.reserve(capacity);
}

void ParticleEffect::OnCreate() {
    // The XOR binds tighter than the conditional, so a non-zero `randomSeed` is used unchanged and
    // the instance id matters only for 0.
    m_Random.Seed(randomSeed != 0 ? randomSeed : 0x9E3779B97F4A7C15ull ^ instanceId());
    Reserve();
}

void ParticleEffect::OnActivate() {
    if (playOnStart) Play(false);
}

void ParticleEffect::OnFrame() {
    Simulate(Time::deltaTime());
}

void ParticleEffect::Simulate(float dt) {
    // Written as a negated comparison so that a NaN step is rejected along with zero and negative
    // ones.
    if (m_State == State::Paused || !(dt > 0.0f)) return;

    // Age and move the live particles; the dead leave by swapping with the last.
    Vec3 gravity = ProjectSettings::Current().gravity * gravityModifier;
    // Local particles are stored in the object's axes, so world gravity has to be turned into them
    // before it is added.
    if (simulationSpace == ParticleSpace::Local) gravity = transform().InverseTransformDirection(gravity);
    for (std::size_t i = 0; i < m_Particles.size();) {
        Particle& p = m_Particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle takes the dead one's slot, and `i` stays put so that it is
            // processed in this step too. This is constant time but does not keep the particles in
            // order.
            p = m_Particles.back();
            m_Particles.pop_back();
            continue;
        }
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        ++i;
    }

    if (m_State != State::Playing) return;
    const float from = m_Time;
    m_Time += dt;
    if (emissionEnabled) Emit(from, m_Time);
    // A one-shot effect stops itself only after its last particle has died; the next Play then
    // begins from time 0.
    if (!looping && m_Time >= startDelay + duration && m_Particles.empty()) m_State = State::Stopped;
}

void ParticleEffect::Emit(float from, float to) {
    // Times measured from the start of emission.
    float a = std::max(from, startDelay) - startDelay;
    // With a delay of 1, a step from 0.9 to 1.1 gives a = 0 and b = 0.1, so only the part after
    // the delay emits.
    float b = to - startDelay;
    if (b <= 0.0f) return;
    if (!looping) b = std::min(b, duration);
    if (a >= b) return;

    // Keeps fractions between steps: at 10 per second and steps of 0.016 s the carry grows by
    // 0.16, reaches 1.12 on the seventh step, spawns one particle and leaves 0.12.
    m_EmitCarry += std::max(0.0f, emissionRate) * (b - a);
    const int fromRate = static_cast<int>(m_EmitCarry);
    m_EmitCarry -= static_cast<float>(fromRate);
    Spawn(fromRate);

    if (bursts.empty() || !(duration > 0.0f)) return;
    // A step can cross a cycle boundary. With a duration of 5 and a step from 4.9 to 5.1, cycles 0
    // and 1 are checked, and a burst at time 0 fires at 5.
    const int firstCycle = static_cast<int>(std::floor(a / duration));
    const int lastCycle =
        std::min(static_cast<int>(std::floor(b / duration)), firstCycle + kMaxCyclesPerStep);
    for (int cycle = firstCycle; cycle <= lastCycle; ++cycle)
        for (const ParticleBurst& burst : bursts) {
            const float t = static_cast<float>(cycle) * duration + burst.time;
            // The interval includes its start and excludes its end, so a burst on the border of
            // two steps fires once, in the later one.
            if (t >= a && t < b) Spawn(burst.count);
        }
}

void ParticleEffect::Spawn(int count) {
    const auto capacity = static_cast<std::size_t>(std::clamp(maxParticles, 0, kMaxParticleCapacity));
    // `maxParticles` may have been raised since creation. Lowering it removes no live particles;
    // it only blocks new ones until the count falls below the limit.
    if (m_Particles.capacity() < capacity) Reserve();
    const Transform& t = transform();
    // Sideways speed per unit of forward speed at the disc's rim: 45 degrees gives 1. The clamp
    // stays below 90, where the tangent grows without bound.
    const float spread = std::tan(glm::radians(std::clamp(coneAngle, 0.0f, 89.0f)));
    for (int i = 0; i < count && m_Particles.size() < capacity; ++i) {
        Vec3 position{0.0f}, direction = Vec3Forward();
        switch (shape) {
            case ParticleShape::Point:
                break;
            case ParticleShape::Sphere:
                position = m_Random.InsideUnitSphere() * shapeRadius;
                // A point almost at the centre has no usable direction to normalise, so a random
                // one replaces it.
                direction = Magnitude(position) > 1e-5f ? Normalized(position) : m_Random.OnUnitSphere();
                break;
            case ParticleShape::Cone: {
                const Vec2 disc = m_Random.InsideUnitCircle();
                position = Vec3(disc.x, disc.y, 0.0f) * shapeRadius;
                // The tilt grows with the distance from the axis: a particle from the centre flies
                // straight ahead, one from the rim at the full cone angle.
                direction = Normalized(Vec3(disc.x * spread, disc.y * spread, 1.0f));
                break;
            }
        }
        Particle p;
        p.velocity = direction * startSpeed;
        p.position = position;
        // Converted once, at birth, so later movement of the object leaves world-space particles
        // alone.
        if (simulationSpace == ParticleSpace::World) {
            p.position = t.TransformPoint(position);
            p.velocity = t.TransformDirection(p.velocity);
        }
        p.color = startColor;
        p.size = startSize;
        p.age = 0.0f;
        // A lifetime of 5 with variation 0.4 and a random value of 0.5 gives 5 × (1 − 0.2) = 4
        // seconds. The lower bound keeps it positive.
        p.lifetime = std::max(1e-4f, startLifetime * (1.0f - Clamp01(lifetimeVariation) * m_Random.Value()));
        m_Particles.push_back(p);
    }
}

void ParticleEffect::Describe(TypeBuilder<ParticleEffect>& type) {
    type.Field("duration", &ParticleEffect::duration)
        .Field("looping", &ParticleEffect::looping)
        .Field("playOnStart", &ParticleEffect::playOnStart)
        .Field("startDelay", &ParticleEffect::startDelay)
        .Field("startLifetime", &ParticleEffect::startLifetime)
        .Field("lifetimeVariation", &ParticleEffect::lifetimeVariation)
        .Field("startSpeed", &ParticleEffect::startSpeed)
        .Field("startSize", &ParticleEffect::startSize)
        .Field("startColor", &ParticleEffect::startColor)
        .Field("gravityModifier", &ParticleEffect::gravityModifier)
        .Field("emissionRate", &ParticleEffect::emissionRate)
        .Field("bursts", &ParticleEffect::bursts)
        .Field("emissionEnabled", &ParticleEffect::emissionEnabled)
        .Field("maxParticles", &ParticleEffect::maxParticles)
        .Field("shape", &ParticleEffect::shape)
        .Field("shapeRadius", &ParticleEffect::shapeRadius)
        .Field("coneAngle", &ParticleEffect::coneAngle)
        .Field("simulationSpace", &ParticleEffect::simulationSpace)
        .Field("randomSeed", &ParticleEffect::randomSeed);
    // The casts select the overloads without arguments, which include the children; the bare names
    // would be ambiguous.
    type.Op("Play", static_cast<void (ParticleEffect::*)()>(&ParticleEffect::Play))
        .Op("Stop", static_cast<void (ParticleEffect::*)()>(&ParticleEffect::Stop))
        .Op("Pause", static_cast<void (ParticleEffect::*)()>(&ParticleEffect::Pause))
        .Op("Clear", static_cast<void (ParticleEffect::*)()>(&ParticleEffect::Clear))
        .Op("Rewind", &ParticleEffect::Rewind);
    type.State("particleCount", [](const ParticleEffect& e) { return e.particleCount(); });
    type.State("isPlaying", [](const ParticleEffect& e) { return e.isPlaying(); });
    type.State("isEmitting", [](const ParticleEffect& e) { return e.isEmitting(); });
    type.State("time", [](const ParticleEffect& e) { return e.time(); });
}

}  // namespace hw
