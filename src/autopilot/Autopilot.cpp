#include "autopilot/Autopilot.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "autopilot/AutopilotRoute.h"
#include "common/FocusHolds.h"
#include "levelflow/DialogueManager.h"
#include "levelflow/UIManager.h"
#include "levelflow/cutscene/TimelineManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/kit/DamageReceiver.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiGraphic.h"
#include "platform/ui/UiSystem.h"
#include "player/PlayerController.h"

namespace hw {
namespace {

constexpr const char* kHeroName = "Main_Player";
constexpr float kStrikeInterval = 0.45f;
/// A push ends once the pushed object is this far beyond reach (it went over an edge and was put
/// back at its start) or has dropped this far below where it started (it is going over an edge).
constexpr float kPushLostDistance = 1.5f;
constexpr float kPushLostDrop = 0.05f;
/// The ground must go on this far ahead of the hero, within kEdgeDrop below its feet, for a walk
/// or push to go on: the autopilot stops at edges the way a careful child does.
constexpr float kEdgeLookAhead = 0.8f;
constexpr float kEdgeDrop = 1.5f;
/// Creatures this near are struck; acid blobs this near are struck back.
constexpr float kThreatReach = 2.4f;
constexpr float kBlobReach = 2.2f;
constexpr float kThreatHeight = 1.8f;
constexpr std::string_view kBlobTag = "Projectile";
/// A fight with one foe lasts at most this long; then it is left alone for kIgnoreTime.
constexpr float kFightLimit = 8.0f;
constexpr float kIgnoreTime = 4.0f;
/// Taps on the dialogue's Next button.
constexpr float kDialogueTapInterval = 0.6f;
/// Moving less than kStuckDistance in kStuckTime while pushing the stick counts as stuck.
constexpr float kStuckDistance = 0.25f;
constexpr float kStuckTime = 1.5f;
constexpr std::size_t kMaxOverlaps = 32;
/// A scene without a route for this long gets the built-in tour.
constexpr float kTourDelay = 0.5f;
/// A waited-for platform that moved away by less than this since the last frame stands still.
constexpr float kPlatformStill = 1e-4f;

const char* ActionName(RouteAction a) {
    switch (a) {
        case RouteAction::Walk:
            return "walk";
        case RouteAction::Jump:
            return "jump";
        case RouteAction::AirJump:
            return "air jump";
        case RouteAction::Strike:
            return "strike";
        case RouteAction::Push:
            return "push";
        case RouteAction::Dialogue:
            return "listen";
        case RouteAction::SkipCutscene:
            return "skip the cutscene";
        case RouteAction::WatchCutscene:
            return "watch the cutscene";
        case RouteAction::Wait:
            return "wait";
        case RouteAction::WaitUntilActive:
            return "wait for";
        case RouteAction::WaitForPlatform:
            return "wait for the platform";
    }
    return "?";
}

float HorizontalDistance(Vec3 v) {
    return std::sqrt(v.x * v.x + v.z * v.z);
}

PlayerController* ControllerOf(SceneObject* hero) {
    return hero ? hero->GetComponent<PlayerController>() : nullptr;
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

DamageReceiver* ReceiverOf(SceneObject& object) {
    if (DamageReceiver* d = object.GetComponent<DamageReceiver>()) return d;
    if (DamageReceiver* d = object.GetComponentInParent<DamageReceiver>()) return d;
    return object.GetComponentInChildren<DamageReceiver>();
}

/// The first button below `root` on an object called `name` (any button when `name` is empty).
Button* ButtonBelow(SceneObject& root, std::string_view name) {
    if ((name.empty() || root.name() == name))
        if (Button* b = root.GetComponent<Button>()) return b;
    for (int i = 0; i < root.transform().childCount(); ++i)
        if (Button* b = ButtonBelow(root.transform().GetChild(i)->sceneObject(), name)) return b;
    return nullptr;
}

bool IsBelow(const SceneObject& object, const SceneObject& root) {
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (&t->sceneObject() == &root) return true;
    return false;
}

/// The Sandbox tour: the scene carries no route of its own.
std::vector<RouteStep> Tour() {
    const std::string spawn = "Checkpoint_Spawn|Checkpoint_Start";
    auto step = [](RouteAction a, std::string target, float seconds, float stop = 1.0f, float stick = 1.0f) {
        RouteStep s;
        s.action = a;
        s.target = std::move(target);
        s.seconds = seconds;
        s.stopDistance = stop;
        s.stick = stick;
        return s;
    };
    return {
        step(RouteAction::Wait, "", 1.0f),
        step(RouteAction::Walk, "Checkpoint_Far", 4.0f, 2.0f),
        step(RouteAction::AirJump, spawn, 0.9f),
        step(RouteAction::Walk, "Dragable", 5.0f, 1.4f),
        // Half the stick: slow enough to stop short of the edge when the crate goes over it.
        step(RouteAction::Push, "Dragable", 2.0f, 1.4f, 0.5f),
        step(RouteAction::Walk, "TrainingTarget", 6.0f, 1.6f),
        step(RouteAction::Strike, "TrainingTarget", 2.5f),
        step(RouteAction::AirJump, spawn, 0.9f),
        step(RouteAction::Walk, spawn, 8.0f, 1.0f),
        step(RouteAction::Wait, "", 1.0f),
    };
}

}  // namespace

Autopilot::Autopilot(Engine& engine) : Autopilot(engine, Options{}) {}

Autopilot::Autopilot(Engine& engine, Options options) : m_Engine(engine), m_Options(options), m_Tour(Tour()) {
    m_Caption.reserve(128);
    UpdateCaption();
}

const std::vector<RouteStep>& Autopilot::steps() const {
    return m_Route ? m_Route->steps : m_Tour;
}

SceneObject* Autopilot::Hero() {
    // Looked for a few times a second while absent (a menu has none), so a scene walk is no
    // per-frame cost.
    if (!m_Hero && m_Engine.time().frameCount >= m_NextHeroSearch) {
        m_NextHeroSearch = m_Engine.time().frameCount + 15;
        SceneObject* hero = m_Engine.FindObjectByName(kHeroName);
        m_Hero = hero ? Ref<SceneObject>(hero) : Ref<SceneObject>();
    }
    return m_Hero.get();
}

void Autopilot::FindRoute() {
    AutopilotRoute* route = m_Engine.FindObjectOfType<AutopilotRoute>();
    if (route && route->steps.empty()) {
        if (m_EmptyRoute.get() != route)
            Log::Warning("Autopilot: the route of " + route->level().name() +
                         " has no steps; nothing to follow");
        m_EmptyRoute = Ref<AutopilotRoute>(route);
        route = nullptr;
    }
    if (route) {
        if (route == m_Route.get() && m_RouteBound) return;
        m_Route = Ref<AutopilotRoute>(route);
        m_RouteBound = true;
        m_EverRouted = true;
        m_TourOn = false;
        Log::Info("Autopilot: following the route of " + route->level().name() + " (" +
                  std::to_string(route->steps.size()) + " steps)");
    } else {
        // A level's route shows once the level is switched on; a run that has followed routes
        // waits for the next level's instead of touring.
        if (m_TourOn || m_EverRouted || m_NoRouteTime < kTourDelay) return;
        m_TourOn = true;
    }
    m_RouteDone = false;
    m_ResumeIndex = 0;
    m_AtPanel = Panel::None;
    m_LevelStart = m_Engine.time().time;
    m_Hero = Ref<SceneObject>();
    m_NextHeroSearch = 0;
    StartStep(0);
}

SceneObject* Autopilot::Lookup(const std::string& names) const {
    if (names.empty()) return nullptr;
    if (m_Route) return m_Route->FindInLevel(names);
    for (std::string_view rest = names; !rest.empty();) {
        const std::size_t bar = rest.find('|');
        const std::string_view name = rest.substr(0, bar);
        SceneObject* o = m_Engine.FindObjectByName(name);
        if (!o) o = m_Engine.FindWithTag(name);
        if (o) return o;
        rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
    }
    return nullptr;
}

Vec3 Autopilot::WaypointOf(const RouteStep& step, SceneObject* target) const {
    if (target) return target->transform().position() + step.offset;
    if (m_Route) return m_Route->level().transform().TransformPoint(step.offset);
    return step.offset;
}

void Autopilot::UpdateCaption() {
    const RouteStep& step = current();
    m_Caption = m_Route ? "Autopilot: " : "Demo: ";
    if (m_Route && m_RouteDone) {
        m_Caption += "the route is done";
        return;
    }
    m_Caption += ActionName(step.action);
    if (!m_Route && step.action == RouteAction::AirJump) m_Caption = "Demo: jump";
    if (!step.target.empty()) {
        std::string name = step.target.substr(0, step.target.find('|'));
        if (!m_Route)
            for (std::string_view rest = step.target; !rest.empty();) {
                const std::size_t bar = rest.find('|');
                const std::string_view n = rest.substr(0, bar);
                if (m_Engine.FindObjectByName(n) || m_Engine.FindWithTag(n)) {
                    name.assign(n);
                    break;
                }
                rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
            }
        const bool toward = step.action == RouteAction::Walk || step.action == RouteAction::Jump ||
                            step.action == RouteAction::AirJump;
        m_Caption += step.action == RouteAction::Walk ? " to " : toward ? " towards " : " ";
        m_Caption += name;
    }
    if (!step.note.empty()) m_Caption += " (" + step.note + ")";
}

void Autopilot::StartStep(std::size_t index) {
    ReleaseControls();
    m_Index = index;
    m_Elapsed = 0;
    m_SinceTap = 0;
    m_Airborne = false;
    m_SawAttention = false;
    m_Skipped = false;
    m_StuckTime = 0;
    m_Unsticking = false;
    m_PlatformGap = -1.0f;
    const RouteStep& step = current();
    SceneObject* target = Lookup(step.target);
    m_Target = target ? Ref<SceneObject>(target) : Ref<SceneObject>();
    SceneObject* destination = step.to.empty() ? nullptr : Lookup(step.to);
    m_Destination = destination ? Ref<SceneObject>(destination) : Ref<SceneObject>();
    if (step.resume) m_ResumeIndex = index;
    if (m_Route && !step.target.empty() && !target)
        Log::Warning("Autopilot: " + m_Route->level().name() + " has no " + step.target + "; step " +
                     std::to_string(index + 1) + " is passed over");
    if (m_Route && !step.to.empty() && !destination)
        Log::Warning("Autopilot: " + m_Route->level().name() + " has no " + step.to + "; step " +
                     std::to_string(index + 1) + " uses its offset in the level instead");
    if (SceneObject* hero = Hero()) m_StuckFrom = hero->transform().position();
    UpdateCaption();
    if (m_Route) {
        Log::Info("Autopilot: " + m_Route->level().name() + " step " + std::to_string(index + 1) + "/" +
                  std::to_string(steps().size()) + ": " +
                  m_Caption.substr(std::string_view("Autopilot: ").size()));
    } else {
        Log::Info(m_Caption);
    }
}

void Autopilot::Advance() {
    if (m_Route) {
        if (m_Index + 1 >= steps().size()) {
            if (!m_RouteDone) {
                m_RouteDone = true;
                ReleaseControls();
                UpdateCaption();
                Log::Info("Autopilot: " + m_Route->level().name() + ": the route is done");
            }
            return;
        }
        StartStep(m_Index + 1);
        return;
    }
    // The tour passes over the steps whose landmark this scene lacks, and starts again at its end.
    for (std::size_t tries = 0; tries < m_Tour.size(); ++tries) {
        const std::size_t next = (m_Index + 1 + tries) % m_Tour.size();
        const RouteStep& s = m_Tour[next];
        if (s.target.empty() || s.action == RouteAction::AirJump || Lookup(s.target)) {
            StartStep(next);
            return;
        }
    }
    StartStep((m_Index + 1) % m_Tour.size());
}

Vec2 Autopilot::StickFor(Vec3 direction) {
    direction.y = 0;
    if (SqrMagnitude(direction) < 1e-6f) return Vec2(0.0f);
    direction = Normalized(direction);
    // The hero moves relative to the camera's heading.
    Vec3 forward = Vec3Forward();
    if (!m_Camera) {
        SceneObject* camera = m_Engine.FindWithTag("MainCamera");
        m_Camera = camera ? Ref<SceneObject>(camera) : Ref<SceneObject>();
    }
    if (m_Camera) forward = m_Camera->transform().forward();
    forward.y = 0;
    forward = SqrMagnitude(forward) > 1e-6f ? Normalized(forward) : Vec3Forward();
    const Vec3 right = Cross(Vec3Up(), forward);
    return {Dot(direction, right), Dot(direction, forward)};
}

void Autopilot::SetStick(Vec2 stick) {
    VirtualControls& v = m_Engine.GetSystem<InputSystem>().virtualControls();
    v.SetAxis("Horizontal", stick.x);
    v.SetAxis("Vertical", stick.y);
}

void Autopilot::PressJump() {
    m_Engine.GetSystem<InputSystem>().virtualControls().Press("Jump");
    m_JumpHeld = true;
}

void Autopilot::ReleaseJump() {
    if (m_JumpHeld) m_Engine.GetSystem<InputSystem>().virtualControls().Release("Jump");
    m_JumpHeld = false;
}

void Autopilot::ReleaseControls() {
    VirtualControls& v = m_Engine.GetSystem<InputSystem>().virtualControls();
    if (m_FireHeld) v.Release("Fire1");
    m_FireHeld = false;
    v.Release("Jump");
    m_JumpHeld = false;
    SetStick(Vec2(0.0f));
}

void Autopilot::TapFire(float interval) {
    VirtualControls& v = m_Engine.GetSystem<InputSystem>().virtualControls();
    if (m_SinceTap >= interval) {
        v.Press("Fire1");
        m_FireHeld = true;
        m_SinceTap = 0;
    } else if (m_FireHeld && m_SinceTap >= 0.1f) {
        v.Release("Fire1");
        m_FireHeld = false;
    }
}

bool Autopilot::Tap(Button* button) {
    if (!button || !button->sceneObject().activeInHierarchy() || !button->IsInteractable()) return false;
    const RectTransform* rect = button->GetComponent<RectTransform>();
    UiSystem* ui = m_Engine.FindSystem<UiSystem>();
    if (!rect || !ui) return false;
    const Vec2 point = rect->screenRect().center();
    // Only where a finger would reach it: the topmost graphic there belongs to the button.
    UiGraphic* top = ui->Raycast(point);
    if (!top || !IsBelow(top->sceneObject(), button->sceneObject())) return false;
    InputSystem& input = m_Engine.GetSystem<InputSystem>();
    input.MouseMove(point);
    input.MouseButton(0, true);
    m_MouseDown = true;
    return true;
}

bool Autopilot::HandlePanels(float dt) {
    const Ref<UIManager> ui = UIManager::Instance();
    const Panel panel = !ui               ? Panel::None
                        : ui->completed() ? Panel::Complete
                        : ui->failed()    ? Panel::Failed
                                          : Panel::None;
    if (panel != m_AtPanel) {
        m_AtPanel = panel;
        m_PanelTime = 0;
        m_PanelTapped = false;
        if (panel == Panel::Complete) {
            ++m_Completions;
            ReleaseControls();
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%.1f", m_Engine.time().time - m_LevelStart);
            Log::Info(std::string(kCompleteLine) + " (" + m_Route->level().name() + ", " + seconds +
                      " s of play)");
            m_Caption = kCompleteLine;
        } else if (panel == Panel::Failed) {
            ReleaseControls();
            Log::Info("Autopilot: the level failed; trying again");
        }
    }
    if (panel == Panel::None) return false;
    m_PanelTime += dt;
    if (m_Options.pressNext && !m_PanelTapped && m_PanelTime >= m_Options.panelDelay && !ui->leaving()) {
        SceneObject* box =
            (panel == Panel::Complete ? ui->MissionCompletePanel : ui->MissionFailedPanel).get();
        Button* button = box ? ButtonBelow(*box, panel == Panel::Complete ? "Next" : "Restart") : nullptr;
        if (Tap(button)) {
            m_PanelTapped = true;
            Log::Info(panel == Panel::Complete ? "Autopilot: Next" : "Autopilot: Restart");
        }
    }
    return true;
}

bool Autopilot::HandleRespawn() {
    PlayerController* controller = ControllerOf(Hero());
    const bool respawning = controller && controller->respawning();
    if (respawning && !m_WaitingForRespawn) {
        ReleaseControls();
        m_Caption = m_Route ? "Autopilot: the hero is down; waiting for the respawn" : kFellCaption;
        Log::Warning(m_Caption);
    } else if (!respawning && m_WaitingForRespawn) {
        if (m_Route) {
            Log::Info("Autopilot: back on its feet; resuming at step " + std::to_string(m_ResumeIndex + 1));
            m_RouteDone = false;
            StartStep(m_ResumeIndex);
        } else {
            // The step starts over from where the hero now stands.
            m_Elapsed = 0;
            m_SinceTap = 0;
            UpdateCaption();
        }
    }
    m_WaitingForRespawn = respawning;
    return respawning;
}

bool Autopilot::HandleAttention(float dt) {
    const Ref<UIManager> ui = UIManager::Instance();
    const bool focused = ui ? ui->isFocused() : FocusHolds::focused();
    const Ref<DialogueManager> dialogue = DialogueManager::Instance();
    const bool talking = dialogue && dialogue->isDialogingNow();
    if (!focused && !talking) {
        m_WasFocused = false;
        return false;
    }
    if (!m_WasFocused) {
        ReleaseControls();
        m_WasFocused = true;
        m_SinceDialogueTap = 0;
    }
    m_SawAttention = true;
    m_SinceDialogueTap += dt;
    if (talking && m_SinceDialogueTap >= kDialogueTapInterval) {
        // The box's Next button, as a finger taps it.
        if (Tap(ButtonBelow(dialogue->sceneObject(), ""))) m_SinceDialogueTap = 0;
    }
    const RouteAction action = current().action;
    if (!talking && (action == RouteAction::SkipCutscene || !m_Route) && !m_Skipped) {
        const Ref<TimelineManager> timelines = TimelineManager::Instance();
        if (timelines && timelines->SkipButton && m_SinceDialogueTap >= 0.5f &&
            Tap(timelines->SkipButton.get())) {
            m_Skipped = true;
            Log::Info("Autopilot: skipped the cutscene");
        }
    }
    return true;
}

bool Autopilot::HandleThreats(float dt) {
    SceneObject* hero = Hero();
    if (!hero || !m_Route) return false;
    if (m_IgnoreTime > 0) m_IgnoreTime -= dt;
    const Vec3 at = hero->transform().position();
    if (m_Threat) {
        DamageReceiver* receiver = ReceiverOf(*m_Threat);
        const bool enemy = m_Threat->layer() == Layers::NameToLayer("Enemy");
        const float distance = HorizontalDistance(m_Threat->transform().position() - at);
        const bool gone = !m_Threat->activeInHierarchy() ||
                          (enemy && (!receiver || receiver->currentHitPoints <= 0)) ||
                          distance > kThreatReach + 1.0f;
        m_ThreatTime += dt;
        if (gone || m_ThreatTime > kFightLimit) {
            if (!gone) {
                m_IgnoredThreat = m_Threat;
                m_IgnoreTime = kIgnoreTime;
            }
            m_Threat = Ref<SceneObject>();
            ReleaseControls();
            m_SinceTap = 0;
        }
    }
    if (!m_Threat) {
        std::array<Collider*, kMaxOverlaps> found{};
        static const std::uint32_t kEnemyMask = Layers::GetMask({"Enemy"});
        static const std::uint32_t kBlobMask = Layers::GetMask({"Projectile"});
        const int n = Physics::OverlapSphere(at + Vec3Up() * 0.8f, kThreatReach, found,
                                             kEnemyMask | kBlobMask, TriggerInteraction::Collide);
        float best = 1e9f;
        SceneObject* pick = nullptr;
        for (int i = 0; i < n; ++i) {
            SceneObject& o = found[static_cast<std::size_t>(i)]->sceneObject();
            if (IsBelow(o, *hero) || (m_IgnoreTime > 0 && m_IgnoredThreat.get() == &o)) continue;
            // Out of the staff's reach above or below (a creature on a ledge, one on the ground below).
            if (std::abs(o.transform().position().y - at.y) > kThreatHeight) continue;
            const float distance = HorizontalDistance(o.transform().position() - at);
            if ((kBlobMask & (1u << o.layer())) != 0) {
                // Enemy shots carry the tag; the hero's own returned shot flies on the same layer.
                if (distance > kBlobReach || o.tag() != kBlobTag) continue;
            } else {
                DamageReceiver* receiver = ReceiverOf(o);
                if (!receiver || receiver->currentHitPoints <= 0) continue;
            }
            if (distance < best) {
                best = distance;
                pick = &o;
            }
        }
        if (!pick) return false;
        m_Threat = Ref<SceneObject>(pick);
        m_ThreatTime = 0;
        m_SinceTap = kStrikeInterval;
        Log::Info("Autopilot: striking " + pick->name());
    }
    // Face it (a nudge of the stick) and swing.
    const Vec3 toThreat = m_Threat->transform().position() - at;
    SetStick(StickFor(toThreat) * (HorizontalDistance(toThreat) > 1.6f ? 0.6f : 0.25f));
    m_SinceTap += dt;
    TapFire(kStrikeInterval);
    return true;
}

void Autopilot::Update(float deltaTime) {
    InputSystem& input = m_Engine.GetSystem<InputSystem>();
    if (m_MouseDown) {
        input.MouseButton(0, false);
        m_MouseDown = false;
    }
    if (m_RouteBound && (!m_Route || !m_Route->sceneObject().activeInHierarchy())) {
        // The level changed (Next, Restart, another scene): its route went with it.
        m_RouteBound = false;
        m_Route = Ref<AutopilotRoute>();
        m_Index = 0;
        m_RouteSearchWait = 0;
    }
    if (!m_Route) {
        m_NoRouteTime += deltaTime;
        m_RouteSearchWait -= deltaTime;
        if (m_RouteSearchWait <= 0) {
            m_RouteSearchWait = 0.25f;
            FindRoute();
        }
    } else {
        m_NoRouteTime = 0;
    }
    if (!m_Route && !m_TourOn) return;
    if (m_Route && HandlePanels(deltaTime)) return;
    // Without a hero (a menu, a scene still loading) there is nobody to play.
    if (!Hero()) return;
    if (HandleRespawn()) return;
    if (m_Route && HandleAttention(deltaTime)) {
        // A step that waits for what is going on now counts it as seen.
        return;
    }
    if (m_Route && m_RouteDone) return;
    if (HandleThreats(deltaTime)) return;
    PlayStep(deltaTime);
}

void Autopilot::PlayStep(float dt) {
    const RouteStep& step = current();
    SceneObject* hero = Hero();
    SceneObject* target = m_Target.get();
    if (!step.target.empty() && !target && step.action != RouteAction::AirJump &&
        step.action != RouteAction::Jump) {
        Advance();
        return;
    }
    const float before = m_Elapsed;
    m_Elapsed += dt;
    m_SinceTap += dt;
    PlayerController* controller = ControllerOf(hero);
    const bool grounded = !controller || controller->isGrounded();

    // Where the step leads: its waypoint (a push: the crate, leaned towards the destination).
    const Vec3 waypoint = WaypointOf(step, step.action == RouteAction::Push ? nullptr : target);
    const Vec3 heroAt = hero ? hero->transform().position() : Vec3(0.0f);
    Vec3 toWaypoint = waypoint - heroAt;
    if (!m_Route && target) toWaypoint = target->transform().position() - heroAt;
    const float distance = HorizontalDistance(toWaypoint);

    // Unsticking: a jump over whatever stands in the way, then the step goes on.
    if (m_Unsticking) {
        m_UnstickTime += dt;
        SetStick(StickFor(toWaypoint));
        if (m_UnstickTime < 0.05f)
            PressJump();
        else if (m_UnstickTime < 0.3f)
            ReleaseJump();
        else if (m_UnstickTime < 0.4f)
            PressJump();
        else
            ReleaseJump();
        if (m_UnstickTime > 0.6f && grounded) {
            m_Unsticking = false;
            m_StuckTime = 0;
            m_StuckFrom = heroAt;
        }
        return;
    }
    auto watchForStuck = [&] {
        if (!m_Route || !hero) return;
        m_StuckTime += dt;
        if (m_StuckTime < kStuckTime) return;
        if (HorizontalDistance(heroAt - m_StuckFrom) < kStuckDistance) {
            Log::Info("Autopilot: stuck on the way to " +
                      (step.target.empty() ? std::string("the waypoint") : step.target) + "; jumping");
            m_Unsticking = true;
            m_UnstickTime = 0;
            ReleaseJump();
        }
        m_StuckTime = 0;
        m_StuckFrom = heroAt;
    };

    switch (step.action) {
        case RouteAction::Wait:
            break;
        case RouteAction::WaitUntilActive:
            SetStick(Vec2(0.0f));
            if (target && target->activeInHierarchy()) {
                Advance();
                return;
            }
            break;
        case RouteAction::WaitForPlatform: {
            SetStick(Vec2(0.0f));
            if (!target) break;
            const Vec3 point = m_Destination ? m_Destination->transform().position() + step.offset
                                             : WaypointOf(step, nullptr);
            const float gap = HorizontalDistance(target->transform().position() - point);
            // Compared with the last frame's gap: a platform that has started to leave is still
            // near for a moment but would not be there by the time the hero reaches it. The first
            // frame of the step has no last gap and only looks.
            const bool resting = m_PlatformGap >= 0.0f && gap <= m_PlatformGap + kPlatformStill;
            m_PlatformGap = gap;
            if (gap <= step.stopDistance && resting) {
                Advance();
                return;
            }
            break;
        }
        case RouteAction::Walk:
            if (hero && (distance <= step.stopDistance || !GroundAhead(*hero, toWaypoint))) {
                Advance();
                return;
            }
            SetStick(hero ? StickFor(toWaypoint) * step.stick : Vec2(0.0f));
            watchForStuck();
            break;
        case RouteAction::Jump:
        case RouteAction::AirJump: {
            // A jump, and for an air jump a second press in the air shortly after; towards the
            // waypoint, if any, until it is reached.
            const bool aimed = !step.target.empty() || m_Route;
            SetStick(hero && aimed && distance > step.stopDistance ? StickFor(toWaypoint) * step.stick
                                                                   : Vec2(0.0f));
            if (before == 0.0f) PressJump();
            if (before < 0.1f && m_Elapsed >= 0.1f && step.action == RouteAction::Jump && m_Route) {
                // A plain jump keeps the button held for the full height.
            } else if (before < 0.1f && m_Elapsed >= 0.1f) {
                ReleaseJump();
            }
            if (step.action == RouteAction::AirJump) {
                if (before < 0.35f && m_Elapsed >= 0.35f) PressJump();
                if (before < 0.45f && m_Elapsed >= 0.45f) ReleaseJump();
            } else if (before < 0.5f && m_Elapsed >= 0.5f) {
                ReleaseJump();
            }
            if (!grounded) m_Airborne = true;
            // A route's jump ends on landing; the tour's jumps last their time.
            if (m_Route && m_Airborne && grounded && m_Elapsed > 0.5f) {
                Advance();
                return;
            }
            break;
        }
        case RouteAction::Push: {
            if (!hero || !target) break;
            const Vec3 crate = target->transform().position();
            const Vec3 toCrate = crate - heroAt;
            const bool hasDestination = m_Destination || SqrMagnitude(step.offset) > 0.0f;
            const Vec3 goal = m_Destination ? m_Destination->transform().position() + step.offset
                                            : (m_Route ? WaypointOf(step, nullptr) : crate);
            const Vec3 lean = m_Route && hasDestination ? goal - heroAt : toCrate;
            if (before == 0.0f) m_PushHeight = crate.y;
            const bool arrived =
                m_Route && hasDestination && HorizontalDistance(goal - crate) <= step.stopDistance;
            // Done at the destination, once the crate starts to drop (it is going over an edge), has
            // gone (put back at its start), or the ground ends ahead.
            if (arrived ||
                HorizontalDistance(toCrate) > (m_Route ? 1.4f : step.stopDistance) + kPushLostDistance ||
                crate.y < m_PushHeight - kPushLostDrop || !GroundAhead(*hero, lean)) {
                Advance();
                return;
            }
            // Hold "Fire1" against the crate and lean into it.
            if (!m_FireHeld) m_Engine.GetSystem<InputSystem>().virtualControls().Press("Fire1");
            m_FireHeld = true;
            SetStick(StickFor(lean) * step.stick);
            break;
        }
        case RouteAction::Strike: {
            DamageReceiver* receiver = target ? ReceiverOf(*target) : nullptr;
            if (m_Route && (!receiver || receiver->currentHitPoints <= 0)) {
                Advance();
                return;
            }
            const Vec3 toTarget = target ? target->transform().position() - heroAt : Vec3(0.0f);
            if (m_Route && HorizontalDistance(toTarget) > step.stopDistance) {
                SetStick(StickFor(toTarget) * 0.6f);
            } else {
                SetStick(m_Route ? StickFor(toTarget) * 0.2f : Vec2(0.0f));
                TapFire(kStrikeInterval);
            }
            break;
        }
        case RouteAction::Dialogue:
        case RouteAction::SkipCutscene:
        case RouteAction::WatchCutscene:
            SetStick(Vec2(0.0f));
            // The attention handler sees the dialogue or cutscene; back here, it is over.
            if (m_SawAttention) {
                Advance();
                return;
            }
            break;
    }
    if (m_Elapsed >= step.seconds) {
        if (m_Route && step.action != RouteAction::Wait)
            Log::Warning("Autopilot: step " + std::to_string(m_Index + 1) + " (" + ActionName(step.action) +
                         ") ran out of time");
        Advance();
    }
}

}  // namespace hw
