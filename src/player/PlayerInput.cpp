#include "player/PlayerInput.h"

#include <string>

#include "common/PreferenceKeys.h"
#include "platform/animation/StateMachine.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/input/VirtualInput.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/ParticleEffect.h"

namespace hw {
namespace {
PreferenceStore& Prefs() {
    return PreferenceStore::Current();
}

Json Vec2Json(Vec2 v) {
    return FieldTraits<Vec2>::Write(v, WriteContext());
}
}  // namespace

Ref<PlayerInput> PlayerInput::s_Instance;

void PlayerInput::Describe(TypeBuilder<PlayerInput>& type) {
    type.Field("CanControl", &PlayerInput::CanControl)
        .Field("jump_Particle", &PlayerInput::jump_Particle)
        .Field("Wings", &PlayerInput::Wings)
        .Field("Jump_Tutorials", &PlayerInput::Jump_Tutorials)
        .Field("no_Tutorial", &PlayerInput::no_Tutorial);
    type.Op("Show_Tutorial", &PlayerInput::Show_Tutorial)
        .Op("ReleaseControl", &PlayerInput::ReleaseControl)
        .Op("GainControl", &PlayerInput::GainControl);
    type.State("playerControllerInputBlocked",
               [](const PlayerInput& p) { return p.playerControllerInputBlocked; })
        .State("m_ExternalInputBlocked", [](const PlayerInput& p) { return p.m_ExternalInputBlocked; })
        .State("m_Movement", [](const PlayerInput& p) { return Vec2Json(p.m_Movement); })
        .State("m_Camera", [](const PlayerInput& p) { return Vec2Json(p.m_Camera); })
        .State("m_Jump", [](const PlayerInput& p) { return p.m_Jump; })
        .State("m_JumpHeld", [](const PlayerInput& p) { return p.m_JumpHeld; })
        .State("m_Attack", [](const PlayerInput& p) { return p.m_Attack; })
        .State("m_Pause", [](const PlayerInput& p) { return p.m_Pause; })
        .State("m_Double_Jump", [](const PlayerInput& p) { return p.m_Double_Jump; })
        .State("m_JumpTaken", [](const PlayerInput& p) { return p.m_JumpTaken; })
        .State("Jump_Count", [](const PlayerInput& p) { return p.Jump_Count; })
        .State("Front_Check", [](const PlayerInput& p) { return p.Front_Check; })
        .State("Show_Jump_Tutorial", [](const PlayerInput& p) { return p.Show_Jump_Tutorial; })
        .State("hasController", [](const PlayerInput& p) { return static_cast<bool>(p.controller); });
}

void PlayerInput::OnCreate() {
    for (Component* c : sceneObject().components())
        if (const auto* report = dynamic_cast<const GroundReport*>(c)) {
            controller = c;
            m_GroundReport = report;
            break;
        }
    if (!m_GroundReport)
        Log::Warning("PlayerInput on " + sceneObject().path() +
                     " has no PlayerController beside it; the hero counts as grounded");

    if (s_Instance && s_Instance.get() != this) {
        Log::Error("There cannot be more than one PlayerInput script.  The instances are " +
                   s_Instance->sceneObject().name() + " and " + sceneObject().name() + ".");
        return;
    }
    s_Instance = this;
    Show_Jump_Tutorial =
        Prefs().GetInt(PreferenceKeys::JumpTutorial) == 0 && Prefs().GetInt(PreferenceKeys::Activity) == 0;
}

void PlayerInput::OnDeactivate() {
    // Routines end with the object: a hold cut short that way must not leave the attack pressed.
    if (!sceneObject().activeInHierarchy()) {
        m_Attack = false;
        m_AttackWaitRoutine = {};
    }
}

void PlayerInput::OnFrame() {
    if (!CanControl) {
        m_Movement = Vec2(0.0f);
        return;
    }
    // Presses wait for a physics step: a frame that follows no step since the last sample keeps them.
    const double stepClock = StepClock();
    const bool stepped = stepClock != m_SampledAtStep;
    m_SampledAtStep = stepClock;

    Detect_Front();
    m_Movement = Vec2(VirtualInput::GetAxis("Horizontal"), VirtualInput::GetAxis("Vertical"));
    m_Camera = Vec2(VirtualInput::GetAxis("Mouse X"), VirtualInput::GetAxis("Mouse Y"));

    const bool jumpDown = VirtualInput::GetButtonDown("Jump");
    if (jumpDown) {
        m_Jump = true;
        m_JumpTaken = false;
    } else if (stepped) {
        m_Jump = false;
    }
    m_JumpHeld = VirtualInput::GetButton("Jump");
    // The controller clears an air jump when it applies it; this covers a step that had no move.
    if (stepped) m_Double_Jump = false;
    const bool grounded = HeroGrounded();
    // The air jump is tested before the landing resets the count, so one flight allows one air jump.
    if (!grounded && jumpDown) TryAirJump();
    if (jumpDown && Show_Jump_Tutorial) AdvanceTutorial();
    if (grounded) {
        Jump_Count = 0;
        SetWings(false);
    }
    if (VirtualInput::GetButtonDown("Fire1")) RestartAttackHold();
    m_Pause = VirtualInput::GetButtonDown("Pause");
}

double PlayerInput::StepClock() {
    return Engine::Current().time().fixedTime;
}

bool PlayerInput::HeroGrounded() const {
    return !controller || m_GroundReport->isGrounded();
}

void PlayerInput::Detect_Front() {
    Front_Check = GroundRay(transform().position() + Vec3Up() * 1.1f, 1.0f);
    if (!Front_Check || !VirtualInput::GetButton("Fire1")) return;
    // A continuous force once per rendered frame: frames between two steps add up.
    if (RigidBody* body = Dragging_Object ? Dragging_Object->GetComponent<RigidBody>() : nullptr)
        body->AddForce(-wallNormal * 300.0f, ForceMode::Force);
}

bool PlayerInput::GroundRay(Vec3 origin, float dis) {
    const Vec3 forward = transform().forward();
    RaycastHit hit;
    if (!Physics::Raycast(origin, forward, hit, dis)) return false;
    SceneObject& other = hit.collider->sceneObject();
    if (!other.CompareTag("Dragable") || Dot(forward, hit.normal) >= -0.9f) return false;
    Dragging_Object = &other;
    wallNormal = hit.normal;
    return true;
}

void PlayerInput::SetWings(bool active) {
    if (StateMachine* wings = Wings.get()) wings->SetBool("Activate_Wings", active);
}

void PlayerInput::TryAirJump() {
    if (Jump_Count > 0) return;
    m_Double_Jump = true;
    ++Jump_Count;
    SetWings(true);
    if (JumpTutorialDone()) return;
    Time::SetTimeScale(1.0f);
    if (SceneObject* page = TutorialPage(1)) page->SetActive(false);
    Prefs().SetInt(PreferenceKeys::JumpTutorial, 1);
}

void PlayerInput::AdvanceTutorial() {
    if (SceneObject* page = TutorialPage(0)) page->SetActive(false);
    StartRoutine(ShowSecondPage());
    Show_Jump_Tutorial = false;
}

void PlayerInput::Show_Tutorial() {
    if (Show_Jump_Tutorial) {
        StartRoutine(ShowFirstPage());
    } else if (no_Tutorial) {
        no_Tutorial->SetActive(true);
    } else {
        Log::Warning("PlayerInput.Show_Tutorial: no_Tutorial is not set; nothing is shown");
    }
}

void PlayerInput::RestartAttackHold() {
    m_AttackPressedAtStep = StepClock();
    StopRoutine(m_AttackWaitRoutine);
    m_AttackWaitRoutine = StartRoutine(AttackHold());
}

Routine PlayerInput::AttackHold() {
    m_Attack = true;
    co_await m_AttackInputWait;  // scaled game time
    // A physics step longer than the hold could otherwise pass the press by.
    while (StepClock() == m_AttackPressedAtStep) co_await NextFrame();
    m_Attack = false;
}

Routine PlayerInput::ShowFirstPage() {
    co_await Wait(kFirstPageDelay);
    // A jump pressed before the page appeared has moved the tutorial on; the page would then stay up.
    if (!Show_Jump_Tutorial) co_return;
    if (SceneObject* page = TutorialPage(0)) page->SetActive(true);
}

Routine PlayerInput::ShowSecondPage() {
    co_await Wait(kSecondPageDelay);
    // A quick second press has already made the air jump and finished the tutorial: freezing now would
    // leave nothing that can release the freeze.
    if (JumpTutorialDone()) co_return;
    if (HeroGrounded()) {
        // The press did not lift the hero (its input was blocked, or a combo was playing). Frozen on
        // the ground no air jump could end the freeze, so the tutorial waits for the next press.
        Show_Jump_Tutorial = true;
        if (SceneObject* page = TutorialPage(0)) page->SetActive(true);
        co_return;
    }
    Time::SetTimeScale(0.0f);
    if (SceneObject* page = TutorialPage(1)) page->SetActive(true);
}

SceneObject* PlayerInput::TutorialPage(std::size_t index) const {
    if (index < Jump_Tutorials.size() && Jump_Tutorials[index]) return Jump_Tutorials[index].get();
    const auto bit = static_cast<std::uint8_t>(1u << index);
    if (m_ReportedMissingPages & bit) return nullptr;
    m_ReportedMissingPages |= bit;
    Log::Warning("PlayerInput on " + sceneObject().path() + ": Jump_Tutorials[" + std::to_string(index) +
                 "] is missing; the tutorial goes on without that page");
    return nullptr;
}

bool PlayerInput::JumpTutorialDone() {
    return Prefs().GetInt(PreferenceKeys::JumpTutorial) != 0;
}

}  // namespace hw
