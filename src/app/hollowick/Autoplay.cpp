#include "app/hollowick/Autoplay.h"

#include <cmath>
#include <string_view>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Physics.h"
#include "player/PlayerController.h"

namespace hw {
namespace {

constexpr const char* kHeroName = "Main_Player";
constexpr float kStrikeInterval = 0.45f;
/// A push ends once the pushed object is this far beyond reach (it went over an edge and was put
/// back at its start) or has dropped this far below the hero's feet (it is going over an edge now).
constexpr float kPushLostDistance = 1.5f;
constexpr float kPushLostDrop = 0.05f;
/// The ground must go on this far ahead of the hero, within kEdgeDrop below its feet, for a walk
/// or push to go on: the scripted player stops at edges the way a careful child does.
constexpr float kEdgeLookAhead = 0.8f;
constexpr float kEdgeDrop = 1.5f;

const char* ActionName(Autoplay::Action a) {
    switch (a) {
        case Autoplay::Action::Walk:
            return "walk";
        case Autoplay::Action::Jump:
            return "jump";
        case Autoplay::Action::Push:
            return "push";
        case Autoplay::Action::Strike:
            return "strike";
        case Autoplay::Action::Wait:
            return "wait";
    }
    return "?";
}

float HorizontalDistance(Vec3 v) {
    return std::sqrt(v.x * v.x + v.z * v.z);
}

/// Whether there is ground (not a trigger) ahead of the hero's feet along the horizontal
/// `direction`. In the air (a jump) there is nothing to check.
bool GroundAhead(const SceneObject& hero, Vec3 direction) {
    // Only the physical hero can fall; the demo scene's stand-in walks on a plane.
    const PlayerController* controller = hero.GetComponent<PlayerController>();
    if (!controller || !controller->isGrounded()) return true;
    const Vec3 feet = hero.transform().position();
    direction.y = 0;
    if (SqrMagnitude(direction) < 1e-6f) return true;
    const Vec3 probe = feet + Normalized(direction) * kEdgeLookAhead + Vec3Up() * 0.5f;
    return Physics::Raycast(probe, Vec3Down(), 0.5f + kEdgeDrop, Layers::kAllLayers,
                            TriggerInteraction::Ignore);
}

}  // namespace

Autoplay::Autoplay(Engine& engine) : m_Engine(engine) {
    const std::string spawn = "Checkpoint_Spawn|Checkpoint_Start";
    m_Steps = {
        {Action::Wait, "", 1.0f},
        {Action::Walk, "Checkpoint_Far", 4.0f, 2.0f},
        {Action::Jump, spawn, 0.9f},
        {Action::Walk, "Dragable", 5.0f, 1.4f},
        // Half the stick: slow enough to stop short of the edge when the crate goes over it.
        {Action::Push, "Dragable", 2.0f, 1.4f, 0.5f},
        {Action::Walk, "TrainingTarget", 6.0f, 1.6f},
        {Action::Strike, "TrainingTarget", 2.5f},
        {Action::Jump, spawn, 0.9f},
        {Action::Walk, spawn, 8.0f, 1.0f},
        {Action::Wait, "", 1.0f},
    };
    UpdateCaption();
}

void Autoplay::UpdateCaption() {
    const Step& step = current();
    m_Caption = std::string("Demo: ") + ActionName(step.action);
    if (step.target.empty()) return;
    std::string name;
    if (!Find(step.target, &name)) name = step.target.substr(0, step.target.find('|'));
    m_Caption += (step.action == Action::Walk ? " to " : step.action == Action::Jump ? " towards " : " ");
    m_Caption += name;
}

SceneObject* Autoplay::Find(const std::string& names, std::string* matched) const {
    for (std::string_view rest = names; !rest.empty();) {
        const std::size_t bar = rest.find('|');
        const std::string_view name = rest.substr(0, bar);
        SceneObject* o = m_Engine.FindObjectByName(name);
        if (!o) o = m_Engine.FindWithTag(name);
        if (o) {
            if (matched) matched->assign(name);
            return o;
        }
        rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
    }
    return nullptr;
}

Vec2 Autoplay::StickFor(Vec3 direction) const {
    direction.y = 0;
    if (SqrMagnitude(direction) < 1e-6f) return Vec2(0.0f);
    direction = Normalized(direction);
    // The hero moves relative to the camera's heading.
    Vec3 forward = Vec3Forward();
    SceneObject* camera = m_Engine.FindWithTag("MainCamera");
    if (camera) forward = camera->transform().forward();
    forward.y = 0;
    forward = SqrMagnitude(forward) > 1e-6f ? Normalized(forward) : Vec3Forward();
    const Vec3 right = Cross(Vec3Up(), forward);
    return {Dot(direction, right), Dot(direction, forward)};
}

void Autoplay::SetStick(Vec2 stick) {
    VirtualControls& v = m_Engine.GetSystem<InputSystem>().virtualControls();
    v.SetAxis("Horizontal", stick.x);
    v.SetAxis("Vertical", stick.y);
}

void Autoplay::ReleaseControls() {
    VirtualControls& v = m_Engine.GetSystem<InputSystem>().virtualControls();
    if (m_FireHeld) v.Release("Fire1");
    v.Release("Jump");
    m_FireHeld = false;
    SetStick(Vec2(0.0f));
}

bool Autoplay::Playable(const Step& step) const {
    return step.target.empty() || step.action == Action::Jump || Find(step.target) != nullptr;
}

void Autoplay::Advance() {
    ReleaseControls();
    // Steps whose landmark this scene lacks are passed over.
    for (std::size_t tries = 0; tries < m_Steps.size(); ++tries) {
        m_Index = (m_Index + 1) % m_Steps.size();
        if (Playable(m_Steps[m_Index])) break;
    }
    m_Elapsed = 0;
    m_SinceTap = 0;
    UpdateCaption();
    Log::Info(m_Caption);
}

bool Autoplay::WaitForRespawn(SceneObject* hero) {
    const PlayerController* controller = hero ? hero->GetComponent<PlayerController>() : nullptr;
    const bool respawning = controller && controller->respawning();
    if (respawning && !m_WaitingForRespawn) {
        ReleaseControls();
        m_Caption = kFellCaption;
        Log::Warning(m_Caption);
    } else if (!respawning && m_WaitingForRespawn) {
        // The step starts over from where the hero now stands.
        m_Elapsed = 0;
        m_SinceTap = 0;
        UpdateCaption();
    }
    m_WaitingForRespawn = respawning;
    return respawning;
}

void Autoplay::Update(float deltaTime) {
    SceneObject* hero = m_Engine.FindObjectByName(kHeroName);
    if (WaitForRespawn(hero)) return;
    const Step& step = m_Steps[m_Index];
    VirtualControls& v = m_Engine.GetSystem<InputSystem>().virtualControls();
    SceneObject* target = Find(step.target);
    if (!Playable(step)) {
        Advance();
        return;
    }
    const float before = m_Elapsed;
    m_Elapsed += deltaTime;
    m_SinceTap += deltaTime;

    Vec3 toTarget(0.0f);
    if (hero && target) toTarget = target->transform().position() - hero->transform().position();
    const float distance = HorizontalDistance(toTarget);

    switch (step.action) {
        case Action::Wait:
            break;
        case Action::Walk:
            if (hero && (distance <= step.stopDistance || !GroundAhead(*hero, toTarget))) {
                Advance();
                return;
            }
            SetStick(hero ? StickFor(toTarget) * step.stick : Vec2(0.0f));
            break;
        case Action::Jump:
            // A jump, and a second press in the air shortly after; towards the landmark, if any.
            SetStick(hero && target && distance > step.stopDistance ? StickFor(toTarget) : Vec2(0.0f));
            if (before == 0.0f || (before < 0.35f && m_Elapsed >= 0.35f)) v.Press("Jump");
            if ((before < 0.1f && m_Elapsed >= 0.1f) || (before < 0.45f && m_Elapsed >= 0.45f))
                v.Release("Jump");
            break;
        case Action::Push:
            // Done once the crate starts to drop (it is going over an edge), has gone (put back at its
            // start), or the ground ends ahead.
            if (hero && (distance > step.stopDistance + kPushLostDistance ||
                         target->transform().position().y < m_PushHeight - kPushLostDrop ||
                         !GroundAhead(*hero, toTarget))) {
                Advance();
                return;
            }
            if (before == 0.0f) m_PushHeight = target->transform().position().y;
            // Hold "Fire1" against the crate and lean into it.
            if (!m_FireHeld) v.Press("Fire1");
            m_FireHeld = true;
            SetStick(hero ? StickFor(toTarget) * step.stick : Vec2(0.0f));
            break;
        case Action::Strike:
            SetStick(Vec2(0.0f));
            if (m_SinceTap >= kStrikeInterval) {
                v.Press("Fire1");
                m_FireHeld = true;
                m_SinceTap = 0;
            } else if (m_FireHeld && m_SinceTap >= 0.1f) {
                v.Release("Fire1");
                m_FireHeld = false;
            }
            break;
    }
    if (m_Elapsed >= step.seconds) Advance();
}

}  // namespace hw
