#pragma once
#include <cstdint>
#include <vector>

#include "common/ControlGate.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/math/Math.h"

namespace hw {

class ParticleEffect;
class SceneObject;
class StateMachine;

/// The hero's controls: samples the virtual controls once per rendered frame (also while the time
/// scale is 0) and hands them to the hero's controller through gated read-only properties. Owns the
/// air jump with its wings, the one-time jump tutorial and the pushing of "Dragable" objects.
///
/// The controller reads in physics steps, which run before the frame hooks and not once per frame:
/// a frame may run none (a fast display) or several (a slow one). So a press travels to the steps
/// like a command: it is latched until a physics step has followed it, and taken by exactly one step
/// (`EndStep`). Held state is not latched: a step reads it as last sampled before the step.
class PlayerInput final : public ControlGate {
public:
    /// What sampling needs from the hero's controller on the same object: whether the character
    /// capsule touched ground in its last move. The hero's PlayerController implements it.
    class GroundReport {
    public:
        virtual bool isGrounded() const = 0;

    protected:
        ~GroundReport() = default;
    };

    static constexpr float k_AttackInputDuration = 0.03f;
    /// Seconds between Show_Tutorial and the first tutorial page.
    static constexpr float kFirstPageDelay = 2.5f;
    /// Seconds between the first jump press of the tutorial and the freezing second page.
    static constexpr float kSecondPageDelay = 0.35f;

    /// The one instance, claimed at creation (no lookup).
    static Ref<PlayerInput> Instance() { return s_Instance; }

    // Output gates: either one zeroes movement and camera and suppresses jump and attack, never pause.
    /// Set by the hero's controller each physics step while its animation state blocks input.
    bool playerControllerInputBlocked = false;
    bool m_ExternalInputBlocked = false;

    // The last sampled values.
    Vec2 m_Movement{0.0f};
    Vec2 m_Camera{0.0f};
    /// The jump button went down in the last sampled frame, or in an earlier one that no physics
    /// step has followed yet. Frozen with the rest while sampling is off.
    bool m_Jump = false;
    /// The jump button was held in the last sampled frame (the controller cuts a rise short and
    /// re-arms the jump without it).
    bool m_JumpHeld = false;
    /// True for k_AttackInputDuration seconds of game time after the attack button went down, and in
    /// any case until a physics step has run since.
    bool m_Attack = false;
    bool m_Pause = false;
    /// An air jump was triggered and waits for the controller, whose next move applies it and
    /// clears this (it is not left to sampling, which may have stopped by then).
    bool m_Double_Jump = false;

    /// Sampling gate: while false only the movement is cleared each frame; the rest keeps its value.
    bool CanControl = true;
    /// The hero's controller (the component beside this one that reports ground contact), taken at
    /// creation. Without one the hero counts as grounded and never air-jumps.
    Ref<Component> controller;
    Vec3 wallNormal{0.0f};
    /// Air jumps made since the hero last stood on the ground (0 or 1).
    int Jump_Count = 0;
    /// The burst the controller plays on an air jump.
    Ref<ParticleEffect> jump_Particle;
    /// The wings' animation state machine, whose bool "Activate_Wings" shows the wings.
    Ref<StateMachine> Wings;
    bool Front_Check = false;
    /// The jump tutorial is due: set at creation for the first level of a fresh game.
    bool Show_Jump_Tutorial = false;
    /// [0] "jump", [1] "jump again in the air" (shown while time is frozen).
    std::vector<Ref<SceneObject>> Jump_Tutorials;
    /// Shown instead of the tutorial when none is due.
    Ref<SceneObject> no_Tutorial;
    Ref<SceneObject> Dragging_Object;

    void SetCanControl(bool value) override { CanControl = value; }
    bool canControl() const override { return CanControl; }

    Vec2 MoveInput() const { return blocked() ? Vec2(0.0f) : m_Movement; }
    Vec2 CameraInput() const { return blocked() ? Vec2(0.0f) : m_Camera; }
    /// The jump press for the current physics step: true in the first step after the press only.
    bool JumpInput() const { return m_Jump && !m_JumpTaken && !blocked(); }
    bool JumpHeld() const { return m_JumpHeld && !blocked(); }
    bool Attack() const { return m_Attack && !blocked(); }
    bool Pause() const { return m_Pause; }

    /// The hero's controller calls this at the end of each of its physics steps: the latched jump
    /// press has been seen, so a second step in the same frame does not see it again.
    void EndStep() { m_JumpTaken = true; }

    bool HaveControl() const { return !m_ExternalInputBlocked; }
    void ReleaseControl() { m_ExternalInputBlocked = true; }
    void GainControl() { m_ExternalInputBlocked = false; }

    /// Starts the jump tutorial when it is due (its first page appears 2.5 s of game time later),
    /// otherwise shows no_Tutorial at once.
    void Show_Tutorial();

    static void Describe(TypeBuilder<PlayerInput>& type);

    void OnCreate() override;
    void OnDeactivate() override;
    void OnFrame() override;

private:
    bool blocked() const { return playerControllerInputBlocked || m_ExternalInputBlocked; }
    /// The game time of the physics steps taken so far: it moves exactly when a step has run.
    static double StepClock();
    bool HeroGrounded() const;
    void Detect_Front();
    /// The probe ahead of the hero: true when it meets a "Dragable" collider nearly head-on, which
    /// becomes Dragging_Object with its surface normal in wallNormal.
    bool GroundRay(Vec3 origin, float dis);
    void SetWings(bool active);
    /// Called on a jump press while airborne.
    void TryAirJump();
    /// Called on a jump press while the tutorial is due.
    void AdvanceTutorial();
    void RestartAttackHold();
    /// Page `index` of Jump_Tutorials, or nullptr (logged once per page) when the scene lacks it.
    SceneObject* TutorialPage(std::size_t index) const;
    static bool JumpTutorialDone();

    Routine AttackHold();
    Routine ShowFirstPage();
    Routine ShowSecondPage();

    Wait m_AttackInputWait{k_AttackInputDuration};
    RoutineHandle m_AttackWaitRoutine;
    bool m_JumpTaken = false;                         // a physics step has seen the latched jump press
    double m_SampledAtStep = -1.0;                    // StepClock() at the last sampled frame
    double m_AttackPressedAtStep = 0;                 // StepClock() when the attack button last went down
    const GroundReport* m_GroundReport = nullptr;     // the controller seen as a ground report
    mutable std::uint8_t m_ReportedMissingPages = 0;  // one bit per tutorial page already logged
    static Ref<PlayerInput> s_Instance;
};

}  // namespace hw
