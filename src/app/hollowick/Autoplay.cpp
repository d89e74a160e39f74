#include "app/hollowick/Autoplay.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/InputSystem.h"

namespace hw {
namespace {

constexpr const char* kHeroName = "Main_Player";
constexpr float kStrikeInterval = 0.45f;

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

}  // namespace

Autoplay::Autoplay(Engine& engine) : m_Engine(engine) {
    // A lap of the sandbox: look around, run, jump and air-jump, push the crate, strike the target,
    // run back to the start. Targets are object names, or tags when no object has that name.
    m_Steps = {
        {Action::Wait, "", 1.0f},
        {Action::Walk, "", 1.5f},
        {Action::Jump, "", 0.9f},
        {Action::Walk, "Dragable", 5.0f, 1.4f},
        {Action::Push, "Dragable", 1.5f},
        {Action::Walk, "TrainingTarget", 6.0f, 1.6f},
        {Action::Strike, "TrainingTarget", 2.5f},
        {Action::Jump, "", 0.9f},
        {Action::Walk, "Checkpoint_Start", 8.0f, 1.0f},
        {Action::Wait, "", 1.0f},
    };
    UpdateCaption();
}

void Autoplay::UpdateCaption() {
    const Step& step = current();
    m_Caption = std::string("Demo: ") + ActionName(step.action);
    if (!step.target.empty()) m_Caption += (step.action == Action::Walk ? " to " : " ") + step.target;
}

SceneObject* Autoplay::Find(const std::string& name) const {
    if (name.empty()) return nullptr;
    if (SceneObject* o = m_Engine.FindObjectByName(name)) return o;
    return m_Engine.FindWithTag(name);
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

void Autoplay::Advance() {
    VirtualControls& v = m_Engine.GetSystem<InputSystem>().virtualControls();
    if (m_FireHeld) v.Release("Fire1");
    v.Release("Jump");
    m_FireHeld = false;
    SetStick(Vec2(0.0f));
    m_Index = (m_Index + 1) % m_Steps.size();
    m_Elapsed = 0;
    m_SinceTap = 0;
    UpdateCaption();
    Log::Info(m_Caption);
}

void Autoplay::Update(float deltaTime) {
    const Step& step = m_Steps[m_Index];
    VirtualControls& v = m_Engine.GetSystem<InputSystem>().virtualControls();
    SceneObject* hero = m_Engine.FindObjectByName(kHeroName);
    SceneObject* target = Find(step.target);
    const float before = m_Elapsed;
    m_Elapsed += deltaTime;
    m_SinceTap += deltaTime;

    Vec3 toTarget(0.0f);
    if (hero && target) toTarget = target->transform().position() - hero->transform().position();
    const float distance = std::sqrt(toTarget.x * toTarget.x + toTarget.z * toTarget.z);

    switch (step.action) {
        case Action::Wait:
            break;
        case Action::Walk:
            if (!step.target.empty() && hero && target && distance <= step.stopDistance) {
                Advance();
                return;
            }
            SetStick(hero && target ? StickFor(toTarget) : Vec2(0.0f, 1.0f));
            break;
        case Action::Jump:
            // A jump, and a second press in the air shortly after.
            SetStick(Vec2(0.0f, 1.0f));
            if (before == 0.0f || (before < 0.35f && m_Elapsed >= 0.35f)) v.Press("Jump");
            if ((before < 0.1f && m_Elapsed >= 0.1f) || (before < 0.45f && m_Elapsed >= 0.45f))
                v.Release("Jump");
            break;
        case Action::Push:
            // Hold "Fire1" against the crate and lean into it.
            if (!m_FireHeld) v.Press("Fire1");
            m_FireHeld = true;
            SetStick(hero && target ? StickFor(toTarget) : Vec2(0.0f, 1.0f));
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
