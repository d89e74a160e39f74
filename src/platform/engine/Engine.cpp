/*
 * Runs a game world: it owns the scenes, objects and services, advances time and calls component
 * hooks in a fixed order each frame. Objects go live through SyncActivation, which creates and
 * activates their components and enters them in per-hook lists; Frame and PhysicsStep walk those
 * lists. Destroy only marks and queues, and ProcessDestruction frees the memory later in the
 * frame, so a hook may destroy things while lists are being walked. Services plug in as systems,
 * sorted by their order value and called at set stages between the hooks.
 */
#include "platform/engine/Engine.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

namespace hw {
namespace {
Engine* g_Current = nullptr;
// Engines alive, oldest first: the newest is current, and ending any engine makes the newest of the
// rest current, whatever order they end in.
std::vector<Engine*>& LiveEngines() {
    // Built on the first call, so it is ready whatever order static objects in other files are set
    // up in.
    static std::vector<Engine*> engines;
    return engines;
}
std::vector<Engine::ServiceInstaller>& StandardServices() {
    static std::vector<Engine::ServiceInstaller> installers;
    return installers;
}
}  // namespace

void Engine::SetStandardServices(std::vector<ServiceInstaller> installers) {
    StandardServices() = std::move(installers);
}

std::size_t Engine::NextSystemSlot() {
    // The counter belongs to the process, not to one engine, and only grows, so no two calls
    // return the same slot.
    static std::size_t next = 0;
    return next++;
}

EngineSystem& Engine::AddSystem(std::size_t slot, std::unique_ptr<EngineSystem> system) {
    EngineSystem& added = *system;
    if (slot >= m_SystemSlots.size()) m_SystemSlots.resize(slot + 1, nullptr);
    // The slot is filled at once, so the system can be reached through it even while it still
    // waits in m_NewSystems. Inserting into m_Systems during a walk would shift entries under the
    // loop, so that part is put off until no walk is running.
    m_SystemSlots[slot] = &added;
    m_NewSystems.push_back(SystemEntry{std::move(system), m_SystemsCreated++});
    if (m_SystemWalks == 0) AdoptNewSystems();
    return added;
}

void Engine::AdoptNewSystems() {
    for (SystemEntry& entry : m_NewSystems) {
        // Stepping past equal orders keeps systems of the same order in the sequence they were
        // added: into orders 10, 20, 20, 30 a new 20 goes to index 3.
        const int order = entry.system->order();
        auto it = m_Systems.begin();
        while (it != m_Systems.end() && it->system->order() <= order) ++it;
        m_Systems.insert(it, std::move(entry));
    }
    m_NewSystems.clear();
}

Engine& Engine::Current() {
    if (!g_Current) throw MissingReference("no engine is running");
    return *g_Current;
}

bool Engine::HasCurrent() { return g_Current != nullptr; }

Engine::Engine(EngineOptions options) : m_Options(std::move(options)) {
    LiveEngines().push_back(this);
    g_Current = this;
    // Room is taken up front so that early frames seldom have to grow these vectors.
    for (ActiveList<Component>& list : m_HookLists) list.Reserve(256);
    m_PendingStarts.reserve(256);
    m_DestroyQueue.reserve(64);
    m_Routines.reserve(64);
    m_ScratchTransforms.reserve(64);

    // Being first in m_Scenes, this scene is the last one the destructor's backward loop reaches.
    auto survivors = std::make_unique<Scene>();
    survivors->m_Name = "DontDestroyOnLoad";
    survivors->m_Survivors = true;
    m_Scenes.push_back(std::move(survivors));

    Random::Shared().Seed(m_Options.seed);
    AssetCache::Clear();
    AssetCache::SetContentRoot(m_Options.contentRoot);
    m_Systems.reserve(32);
    // Installers run after the seed, the content root and the survivor scene are set, so they may
    // rely on all three.
    for (ServiceInstaller install : StandardServices()) install(*this);
}

Engine::~Engine() {
    // Teardown runs this engine's hooks, which reach "the current engine": make sure that is this one,
    // even when a newer engine is alive.
    g_Current = this;
    // Scenes go first, with their hooks, while every service still exists.
    ForEachSystem([](EngineSystem& system) { system.OnShutdown(); });
    // Counting down keeps the index valid while UnloadScene erases the scene it was given; the
    // survivor scene is emptied but stays in the list.
    for (std::size_t i = m_Scenes.size(); i-- > 0;) UnloadScene(*m_Scenes[i]);
    m_Objects.clear();
    // Their owners are gone with the objects: only the coroutine frames are left to end.
    for (std::size_t i = 0; i < m_LiveRoutines; ++i) {
        m_Routines[i]->owner = nullptr;
        FinishRoutine(*m_Routines[i]);
    }
    m_LiveRoutines = 0;
    // Newest first, so a service outlives every system made after it (the preference store, made
    // among the first, writes what the later ones changed on its way out).
    AdoptNewSystems();
    while (!m_Systems.empty()) {
        AdoptNewSystems();  // made by a destructor of another
        auto newest = std::max_element(m_Systems.begin(), m_Systems.end(), [](const SystemEntry& a, const SystemEntry& b) {
            return a.created < b.created;
        });
        std::unique_ptr<EngineSystem> system = std::move(newest->system);
        m_Systems.erase(newest);
        // The slot is cleared before the system is deleted, so a lookup made from its destructor
        // does not return a half-destroyed object.
        std::replace(m_SystemSlots.begin(), m_SystemSlots.end(), system.get(), static_cast<EngineSystem*>(nullptr));
        system.reset();
    }
    auto& live = LiveEngines();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    g_Current = live.empty() ? nullptr : live.back();
}

Random& Engine::random() { return Random::Shared(); }

void Engine::LogFailure(const Component* c, const char* what, const char* message) {
    std::string line = std::string(what) + " failed";
    if (c) {
        line += " on " + c->sceneObject().path();
        if (c->m_Type) line += " (" + c->m_Type->name + ")";
    }
    line += ": ";
    line += message;
    Log::Error(line);
}

// ---------------------------------------------------------------------------------------------
// The frame

void Engine::Frame(float realDeltaTime) {
    FrameProfiler* const profiler = m_Profiler;
    const double frameStart = profiler ? FrameProfiler::Now() : 0.0;
    TimeState& t = m_Time;
    // A negative time counts as 0, and a long stall is cut to kMaxFrameTime, so one hitch does not
    // throw the game far ahead.
    t.unscaledDeltaTime = std::clamp(realDeltaTime, 0.0f, TimeState::kMaxFrameTime);
    t.deltaTime = t.unscaledDeltaTime * t.timeScale;
    t.unscaledTime += t.unscaledDeltaTime;
    t.time += t.deltaTime;
    ++t.frameCount;

    // 1. Input (and anything else that must see the frame begin).
    SystemStage(FrameStage::BeginFrame, [](EngineSystem& system) { system.OnBeginFrame(); });

    // 2. Physics steps from scaled time; none while the time scale is 0.
    if (t.timeScale > 0) {
        // Unused time carries over: with a step of 0.02 s, a frame of 0.05 s runs two steps and
        // leaves 0.01 s for the next frame. The small tolerance lets a step run when rounding has
        // left the sum a hair short.
        m_StepAccumulator += t.deltaTime;
        int steps = 0;
        const double step = t.fixedDeltaTime;
        while (m_StepAccumulator + 1e-7 >= step && steps < TimeState::kMaxStepsPerFrame) {
            m_StepAccumulator -= step;
            ++steps;
            PhysicsStep();
        }
        // At the step limit the whole steps still owed are dropped and only the fraction is kept.
        // Otherwise slow frames would pile up a debt that makes the following frames slower still.
        if (steps == TimeState::kMaxStepsPerFrame) m_StepAccumulator = std::fmod(m_StepAccumulator, step);
        if (m_Profiler) m_Profiler->m_PhysicsSteps += steps;
    }

    // 3. Frame hooks, routines, delayed calls, normal-mode animation.
    m_InFrameHooks = true;
    // Starts come before the frame hooks, so a component gets OnStart ahead of its first OnFrame.
    // The physics steps above may already have reached it, since activation alone puts it in the
    // hook lists.
    TimedStage(FrameStage::Starts, [this] { RunStarts(); });
    TimedStage(FrameStage::FrameHooks, [this] {
        WalkHook(Hook::Frame, [](Component& c) { Guard(&c, "OnFrame", [&c] { c.OnFrame(); }); });
    });
    TimedStage(FrameStage::Routines, [this] { ResumeRoutines(); });
    TimedStage(FrameStage::Invokes, [this] { RunInvokes(); });
    SystemStage(FrameStage::FrameAnimate, [](EngineSystem& system) { system.OnFrameAnimate(); });

    // 4. After all frame updates; the camera brain last.
    TimedStage(FrameStage::LateHooks, [this] {
        WalkHook(Hook::LateFrame, [](Component& c) { Guard(&c, "OnLateFrame", [&c] { c.OnLateFrame(); }); });
    });
    TimedStage(FrameStage::AfterFrameWork, [this] { RunAfterFrameWork(); });
    SystemStage(FrameStage::AfterLateFrame, [](EngineSystem& system) { system.OnAfterLateFrame(); });
    m_InFrameHooks = false;

    // 5. Destruction, scene changes, end of frame (the preference store is written last).
    TimedStage(FrameStage::Destruction, [this] { ProcessDestruction(); });
    SystemStage(FrameStage::SceneChanges, [](EngineSystem& system) { system.OnSceneChanges(); });
    // A second pass, so that objects destroyed by the scene changes are freed before the
    // end-of-frame work.
    TimedStage(FrameStage::Destruction, [this] { ProcessDestruction(); });
    SystemStage(FrameStage::EndOfFrame, [](EngineSystem& system) { system.OnEndOfFrame(); });

    // A profiler attached or detached by the frame itself counts no frame.
    if (profiler && profiler == m_Profiler) {
        profiler->m_FrameSeconds += FrameProfiler::Now() - frameStart;
        ++profiler->m_Frames;
    }
}

void Engine::RunGuiPass() {
    ++m_GuiPasses;
    m_HookLists[static_cast<std::size_t>(Hook::Gui)].Walk(
        [](Component& c) { Guard(&c, "OnGui", [&c] { c.OnGui(); }); });
}

void Engine::PhysicsStep() {
    // For the length of the step deltaTime holds the fixed step, and the frame's value is put back
    // at the end; code that reads deltaTime therefore works in both kinds of hook. Component hooks
    // run before the simulation, so the forces they add count in this same step.
    TimeState& t = m_Time;
    const float frameDelta = t.deltaTime;
    t.inPhysicsStep = true;
    t.deltaTime = t.fixedDeltaTime;
    t.fixedTime += t.fixedDeltaTime;
    TimedStage(FrameStage::StepHooks, [this] {
        WalkHook(Hook::PhysicsStep, [](Component& c) { Guard(&c, "OnPhysicsStep", [&c] { c.OnPhysicsStep(); }); });
    });
    SystemStage(FrameStage::StepAnimate, [](EngineSystem& system) { system.OnStepAnimate(); });
    SystemStage(FrameStage::StepSimulate, [](EngineSystem& system) { system.OnStepSimulate(); });
    t.deltaTime = frameDelta;
    t.inPhysicsStep = false;
}

void Engine::RunStarts() {
    // Starts requested while starts run (an OnStart that activates another object) run in this pass.
    for (std::size_t i = 0; i < m_PendingStarts.size(); ++i) {
        Component* c = m_PendingStarts[i].get();
        // A component switched off and on before its first start is queued twice, and the started
        // flag drops the second entry. One that is inactive now is skipped without being marked,
        // and its next activation queues it again.
        if (!c || c->m_Started || !c->m_Activated) continue;
        // Marked before the call, so an OnStart that disables and enables its own component does
        // not queue another start.
        c->m_Started = true;
        Guard(c, "OnStart", [c] { c->OnStart(); });
    }
    m_PendingStarts.clear();
}

void Engine::RunAfterFrameWork() {
    for (std::size_t i = 0; i < m_AfterFrame.size(); ++i) {
        if (!m_AfterFrame[i].owner) continue;
        // Moved out first, because the work may queue more and reallocate m_AfterFrame while it
        // runs. What it adds is handled by this same loop.
        auto work = std::move(m_AfterFrame[i].work);
        Guard(m_AfterFrame[i].owner.get(), "after-frame work", work);
    }
    m_AfterFrame.clear();
}

void Engine::RunAfterFrameUpdates(Ref<Component> owner, std::function<void()> work) {
    m_AfterFrame.push_back({owner, std::move(work)});
}

void Engine::Invoke(Component& target, std::string_view operation, float delay) {
    const TypeInfo* owner = nullptr;
    // The name is resolved now, so a misspelt operation is reported where it is scheduled and not
    // when it falls due.
    const OperationDesc* op = target.type().FindOperation(operation, 0, &owner);
    if (!op || !op->call0) {
        Log::Error("Invoke: " + target.type().name + " has no parameterless operation \"" + std::string(operation) + "\"");
        return;
    }
    // A negative delay counts as 0. Such a call runs at the next RunInvokes: this frame when
    // scheduled from a frame hook, the next one when scheduled by another delayed call.
    m_Invokes.push_back({Ref<Component>(&target), op, owner, m_Time.time + std::max(0.0f, delay)});
}

void Engine::RunInvokes() {
    if (m_Invokes.empty()) return;
    const double now = m_Time.time;
    std::size_t kept = 0;
    const std::size_t count = m_Invokes.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Copied, because the call below may append to m_Invokes and move its storage. Entries not
        // yet due slide down to `kept` in their old order, and those of destroyed targets are
        // dropped.
        PendingInvoke item = m_Invokes[i];
        if (!item.target) continue;
        if (item.due > now + 1e-9) {
            m_Invokes[kept++] = item;
            continue;
        }
        Component* c = item.target.get();
        Guard(c, item.op->name.c_str(), [&] { item.op->call0(item.owner->toSelf(c)); });
    }
    // Calls scheduled by the calls above were appended after `count`.
    for (std::size_t i = count; i < m_Invokes.size(); ++i) m_Invokes[kept++] = m_Invokes[i];
    m_Invokes.resize(kept);
}

// ---------------------------------------------------------------------------------------------
// Objects and the life cycle

SceneObject& Engine::CreateObject(std::string name, Scene* scene) {
    auto object = std::unique_ptr<SceneObject>(new SceneObject());
    SceneObject& o = *object;
    o.SetName(std::move(name));
    // The object remembers its place in m_Objects, which lets FreeObject take it out without a
    // search.
    o.m_StorageIndex = m_Objects.size();
    m_Objects.push_back(std::move(object));
    // The transform is wired by hand, as AddComponent needs the object to have one already.
    // Setting m_Created keeps OnCreate from being run on it.
    auto transform = std::make_unique<Transform>();
    transform->m_Owner = &o;
    transform->m_Transform = transform.get();
    transform->m_Type = TypeRegistry::Global().Find<Transform>();
    if (!transform->m_Type) transform->m_Type = &TypeRegistry::Global().Unregistered();
    transform->m_Created = true;
    o.m_Transform = transform.get();
    o.m_ComponentList.push_back(transform.get());
    o.m_Components.push_back(std::move(transform));
    // Without a scene the object goes to the active one, and if there is none an empty scene is
    // made and becomes active.
    if (!scene) {
        if (!m_ActiveScene) m_ActiveScene = &CreateScene("Untitled", "", -1);
        scene = m_ActiveScene;
    }
    AddRoot(o, scene);
    // While something is being built the object is held back, and its components get no hooks
    // until GoLive. Otherwise it counts as live at once, and AddComponent runs hooks straight
    // away.
    o.m_Building = m_BuildingDepth > 0;
    o.m_HierarchyApplied = !o.m_Building;
    return o;
}

Component& Engine::AddComponent(SceneObject& object, const TypeInfo& type) {
    if (!type.create) throw std::invalid_argument("type " + type.name + " cannot be created");
    return AddComponent(object, type.create(), type);
}

Component& Engine::AddComponent(SceneObject& object, std::unique_ptr<Component> component, const TypeInfo& type) {
    Component& c = *component;
    c.m_Owner = &object;
    c.m_Transform = object.m_Transform;
    c.m_Type = &type;
    object.m_ComponentList.push_back(&c);
    object.m_Components.push_back(std::move(component));
    // On a live object OnCreate and OnActivate run inside this call, before the caller can set any
    // field. On an object that is inactive or being built they wait for SyncActivation.
    if (object.m_HierarchyApplied && object.activeInHierarchy()) {
        c.m_Created = true;
        Guard(&c, "OnCreate", [&c] { c.OnCreate(); });
        // Everything is checked again, since OnCreate may have disabled or destroyed the component
        // or deactivated its object.
        if (!c.destroyed() && c.m_Enabled && object.m_HierarchyApplied && object.activeInHierarchy())
            ActivateComponent(c);
    }
    return c;
}

void Engine::ActivateComponent(Component& c) {
    if (c.m_Activated) return;
    // The flag and the list entries are set before OnActivate runs, so a hook that disables its
    // own component finds a complete state for DeactivateComponent to undo.
    c.m_Activated = true;
    const TypeInfo& type = *c.m_Type;
    for (std::size_t h = 0; h < kHookCount; ++h)
        if (type.hooks[h] && c.m_HookIndex[h] < 0) m_HookLists[h].Add(&c, c.m_HookIndex[h]);
    if (!c.m_Started) m_PendingStarts.emplace_back(&c);
    Guard(&c, "OnActivate", [&c] { c.OnActivate(); });
}

void Engine::DeactivateComponent(Component& c) {
    if (!c.m_Activated) return;
    c.m_Activated = false;
    // Remove ignores an index of -1, so lists this component never joined need no test.
    for (std::size_t h = 0; h < kHookCount; ++h) m_HookLists[h].Remove(c.m_HookIndex[h]);
    Guard(&c, "OnDeactivate", [&c] { c.OnDeactivate(); });
}

void Engine::GoLive(SceneObject& root) {
    // The building mark is cleared on the whole subtree before any hook runs, so no descendant is
    // still held back when SyncActivation reaches it.
    std::vector<SceneObject*> stack{&root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->m_Building = false;
        Transform& t = o->transform();
        for (int i = 0; i < t.childCount(); ++i) stack.push_back(&t.GetChild(i)->sceneObject());
    }
    SyncActivation(root);
}

void Engine::SyncActivation(SceneObject& o) {
    // m_HierarchyApplied records what the components were last told, and work is done only where
    // that differs from what should hold now. Each object is handled before its children, both
    // when going live and when going inactive.
    const bool desired = o.activeInHierarchy() && !o.m_Building && !o.m_Freeing;
    if (desired && !o.m_HierarchyApplied) {
        o.m_HierarchyApplied = true;
        // Walked by index because OnCreate may add components and grow the list. Those are created
        // and activated by AddComponent, and the flags make this loop pass over them.
        for (std::size_t i = 0; i < o.m_ComponentList.size(); ++i) {
            Component& c = *o.m_ComponentList[i];
            if (!c.m_Created) {
                c.m_Created = true;
                Guard(&c, "OnCreate", [&c] { c.OnCreate(); });
            }
            // A deactivation during a creation hook suppresses the activation hooks that follow.
            if (!o.m_HierarchyApplied) return;
            if (c.m_Enabled && !c.destroyed()) ActivateComponent(c);
            if (!o.m_HierarchyApplied) return;
        }
    } else if (!desired && o.m_HierarchyApplied) {
        o.m_HierarchyApplied = false;
        for (std::size_t i = 0; i < o.m_ComponentList.size(); ++i) DeactivateComponent(*o.m_ComponentList[i]);
        StopRoutinesOf(o);
    } else {
        if (!desired) return;  // already inactive: the subtree is too
    }
    Transform& t = o.transform();
    for (int i = 0; i < t.childCount(); ++i) {
        SceneObject& child = t.GetChild(i)->sceneObject();
        // A child that is switched off itself and was never told otherwise has nothing to change,
        // nor does anything below it.
        if (child.m_ActiveSelf || child.m_HierarchyApplied) SyncActivation(child);
    }
}

void Engine::OnHierarchyChanged(SceneObject& object, bool wasActive) {
    Transform* parent = object.transform().parent();
    // The scene is changed before activation is synced, so hooks that run from here already see
    // the new scene.
    if (parent && parent->sceneObject().m_Scene != object.m_Scene) MoveToScene(object, *parent->sceneObject().m_Scene);
    if (object.activeInHierarchy() != wasActive) SyncActivation(object);
}

void Engine::MoveToScene(SceneObject& root, Scene& scene) {
    root.m_Scene = &scene;
    Transform& t = root.transform();
    for (int i = 0; i < t.childCount(); ++i) MoveToScene(t.GetChild(i)->sceneObject(), scene);
}

std::vector<SceneObject*> Scene::roots() const {
    std::vector<SceneObject*> dense;
    dense.reserve(rootCount());
    for (SceneObject* root : m_Roots)
        if (root) dense.push_back(root);
    return dense;
}

void Scene::Compact() {
    std::size_t kept = 0;
    for (SceneObject* root : m_Roots) {
        if (!root) continue;
        // Each root's stored slot is rewritten with the move: A, hole, B becomes A in slot 0 and B
        // in slot 1.
        root->transform().m_RootSlot = kept;
        m_Roots[kept++] = root;
    }
    m_Roots.resize(kept);
    m_Holes = 0;
}

void Engine::AddRoot(SceneObject& object, Scene* scene) {
    // An object that already has a scene stays there; the active scene and then the survivor scene
    // are fallbacks.
    if (!scene) scene = object.m_Scene ? object.m_Scene : m_ActiveScene;
    if (!scene) scene = &survivorScene();
    if (object.m_Scene != scene) MoveToScene(object, *scene);
    object.transform().m_RootSlot = scene->m_Roots.size();
    scene->m_Roots.push_back(&object);
}

void Engine::RemoveRoot(SceneObject& object) {
    if (!object.m_Scene) return;
    Scene& scene = *object.m_Scene;
    auto& roots = scene.m_Roots;
    const std::size_t slot = object.transform().m_RootSlot;
    // The stored slot may be stale for an object that has a parent, so it is trusted only if the
    // list agrees.
    if (slot >= roots.size() || roots[slot] != &object) return;  // not a root of its scene
    if (slot + 1 == roots.size()) {
        roots.pop_back();
        // Holes left at the end go too, so a list that is not empty ends in a real root.
        while (!roots.empty() && !roots.back()) {
            roots.pop_back();
            --scene.m_Holes;
        }
        return;
    }
    // A hole keeps every other root's slot valid. In a list of five, the second hole gives 4 and
    // is left alone, while the third gives 6, more than 5, and triggers the squeeze.
    roots[slot] = nullptr;
    // Squeezing once holes outnumber roots keeps the vector within twice the roots, and costs each
    // removal O(1) amortised.
    if (++scene.m_Holes * 2 > roots.size()) scene.Compact();
}

int Engine::RootSiblingIndex(const SceneObject& object) const {
    if (!object.m_Scene) return 0;
    const Scene& scene = *object.m_Scene;
    const auto& roots = scene.m_Roots;
    const std::size_t slot = object.transform().m_RootSlot;
    // An object that is not a root gets the number of roots, one past the last valid index.
    if (slot >= roots.size() || roots[slot] != &object) return static_cast<int>(scene.rootCount());
    if (scene.m_Holes == 0) return static_cast<int>(slot);
    // Holes before the slot do not count (reading the order never squeezes them out).
    const auto before = roots.begin() + static_cast<std::ptrdiff_t>(slot);
    // For A, hole, B the root B sits in slot 2 with one hole before it, so its index is 1.
    return static_cast<int>(slot) - static_cast<int>(std::count(roots.begin(), before, nullptr));
}

void Engine::SetRootSiblingIndex(SceneObject& object, int index) {
    if (!object.m_Scene) return;
    auto& roots = object.m_Scene->m_Roots;
    // With the holes gone, slots and sibling indexes are the same numbers, which the rest of the
    // method depends on.
    object.m_Scene->Compact();
    const std::size_t from = object.transform().m_RootSlot;
    if (from >= roots.size() || roots[from] != &object) return;
    // The object was found in the list, so it holds at least one root and the upper bound is not
    // negative. With four roots, -1 becomes 0 and 9 becomes 3.
    const std::size_t to =
        static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(roots.size()) - 1));
    if (to == from) return;
    // Shift the roots between the two slots by one, renumbering only those.
    if (to < from)
        std::rotate(roots.begin() + static_cast<std::ptrdiff_t>(to), roots.begin() + static_cast<std::ptrdiff_t>(from),
                    roots.begin() + static_cast<std::ptrdiff_t>(from) + 1);
    else
        std::rotate(roots.begin() + static_cast<std::ptrdiff_t>(from), roots.begin() + static_cast<std::ptrdiff_t>(from) + 1,
                    roots.begin() + static_cast<std::ptrdiff_t>(to) + 1);
    // Moving slot 3 to slot 1 turns A B C D into A D B C, and slots 1 to 3 are renumbered.
    for (std::size_t i = std::min(from, to); i <= std::max(from, to); ++i) roots[i]->transform().m_RootSlot = i;
}

// ---------------------------------------------------------------------------------------------
// Destruction

void Destroy(Object& object, float delay) { Engine::Current().Destroy(object, delay); }
void Destroy(Object* object, float delay) {
    if (object) Engine::Current().Destroy(*object, delay);
}

void Engine::Destroy(Object& object, float delay) {
    // A second call for something already marked does nothing, so an object is queued only once by
    // itself.
    if (object.destroyed()) return;
    if (delay > 0) {
        // The target is not marked yet and stays in full use until the time comes. The handle lets
        // the entry lapse if something else destroys it sooner.
        m_DelayedDestroys.push_back({Ref<Object>(&object), m_Time.time + delay});
        return;
    }
    if (dynamic_cast<Transform*>(&object)) {
        Log::Error("Destroying a Transform is not allowed; destroy its scene object instead");
        return;
    }
    if (auto* o = dynamic_cast<SceneObject*>(&object))
        MarkSubtreeDestroyed(*o);
    else
        object.MarkDestroyed();
    // Marking destroyed moved the slot's generation on by one; freeing moves it on again.
    m_DestroyQueue.push_back({&object, object.handleSlot(), object.handleGeneration() + 1});
}

void Engine::MarkSubtreeDestroyed(SceneObject& object) {
    // The whole subtree reads as destroyed from this moment, although its memory and its hooks
    // last until it is freed.
    object.MarkDestroyed();
    for (Component* c : object.m_ComponentList) c->MarkDestroyed();
    Transform& t = object.transform();
    for (int i = 0; i < t.childCount(); ++i) MarkSubtreeDestroyed(t.GetChild(i)->sceneObject());
}

void Engine::ProcessDestruction() {
    if (!m_DelayedDestroys.empty()) {
        std::size_t kept = 0;
        for (PendingDestroy& d : m_DelayedDestroys) {
            Object* target = d.target.get();
            if (!target) continue;
            if (d.due <= m_Time.time + 1e-9) {
                // With no delay Destroy only marks and queues; it does not add to
                // m_DelayedDestroys, so this loop may go on walking it.
                Destroy(*target, 0);
            } else {
                m_DelayedDestroys[kept++] = d;
            }
        }
        m_DelayedDestroys.resize(kept);
    }
    // Destruction hooks may destroy more; those are handled in the same pass.
    for (std::size_t i = 0; i < m_DestroyQueue.size(); ++i) {
        // Copied, since hooks run below may append to the queue and move its storage.
        const QueuedDestroy queued = m_DestroyQueue[i];
        // The queued pointer may already dangle, so it is only compared; what gets used is the
        // table's answer for that slot and generation.
        Object* object = ObjectTable::Lookup(queued.slot, queued.generation);
        if (object != queued.object) continue;  // freed already, with an ancestor or its scene
        if (auto* o = dynamic_cast<SceneObject*>(object))
            FreeObject(*o);
        else
            FreeComponent(*static_cast<Component*>(object));
    }
    m_DestroyQueue.clear();
}

void Engine::FreeComponent(Component& c) {
    SceneObject& owner = *c.m_Owner;
    // OnDeactivate comes first, then the routines end, then OnDestroy runs, and only for a
    // component whose OnCreate ran.
    DeactivateComponent(c);
    StopAllRoutines(c);
    if (c.m_Created) Guard(&c, "OnDestroy", [&c] { c.OnDestroy(); });
    auto& list = owner.m_ComponentList;
    list.erase(std::find(list.begin(), list.end(), &c));
    auto& owned = owner.m_Components;
    // This erases the owning pointer and deletes the component, so `c` must not be touched
    // afterwards.
    owned.erase(std::find_if(owned.begin(), owned.end(), [&](const auto& p) { return p.get() == &c; }));
}

void Engine::FreeObject(SceneObject& object) {
    // Deactivation hooks run first (so registries such as camera-shake lists drop the object),
    // then destruction hooks, children before parents. A hook may free another subtree meanwhile
    // (unloading a scene): that nested free gets scratch lists of its own.
    std::vector<SceneObject*> nestedOrder;
    std::vector<SceneObject*> nestedStack;
    const bool nested = m_FreeScratchInUse;
    std::vector<SceneObject*>& order = nested ? nestedOrder : m_FreeOrder;
    std::vector<SceneObject*>& stack = nested ? nestedStack : m_FreeStack;
    m_FreeScratchInUse = true;
    order.clear();
    stack.clear();
    stack.push_back(&object);
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        order.push_back(o);
        Transform& t = o->transform();
        for (int i = 0; i < t.childCount(); ++i) stack.push_back(&t.GetChild(i)->sceneObject());
    }
    // The mark makes SyncActivation treat the subtree as inactive, and a hook that switches an
    // object back on cannot revive it.
    for (SceneObject* o : order) o->m_Freeing = true;
    if (object.m_HierarchyApplied) SyncActivation(object);
    // A parent enters `order` before its descendants, so walking it backwards reaches children
    // first.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        SceneObject* o = *it;
        for (Component* c : o->m_ComponentList) {
            StopAllRoutines(*c);
            if (c->m_Created) Guard(c, "OnDestroy", [c] { c->OnDestroy(); });
        }
    }
    // The subtree is unhooked from its parent or scene before anything is deleted, so neither
    // keeps a pointer to freed memory.
    if (Transform* parent = object.transform().parent()) {
        object.transform().DetachFromParent();
        parent->MarkDirty();
    } else {
        RemoveRoot(object);
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        SceneObject* o = *it;
        // The children were freed earlier in this loop, so these pointers no longer lead anywhere.
        o->m_Transform->m_Children.clear();
        const std::size_t index = o->m_StorageIndex;
        std::unique_ptr<SceneObject> owned = std::move(m_Objects[index]);
        // The last object fills the gap and takes over its index: removing index 1 of four moves
        // the object at 3 to 1. Order in m_Objects is therefore not creation order.
        if (index + 1 != m_Objects.size()) {
            m_Objects[index] = std::move(m_Objects.back());
            m_Objects[index]->m_StorageIndex = index;
        }
        m_Objects.pop_back();
        // Deleted only once m_Objects is consistent again.
        owned.reset();
    }
    order.clear();
    // Only the outermost call gives the shared lists back; a nested one must leave them reserved.
    if (!nested) m_FreeScratchInUse = false;
}

// ---------------------------------------------------------------------------------------------
// Scenes and finds

Scene& Engine::CreateScene(std::string name, std::string path, int buildIndex) {
    auto scene = std::make_unique<Scene>();
    scene->m_Name = std::move(name);
    scene->m_Path = std::move(path);
    scene->m_BuildIndex = buildIndex;
    Scene& ref = *scene;
    m_Scenes.push_back(std::move(scene));
    // The reference stays good when m_Scenes grows, because the vector holds pointers and the
    // scene itself does not move.
    return ref;
}

void Engine::SetActiveScene(Scene& scene) { m_ActiveScene = &scene; }

void Engine::UnloadScene(Scene& scene) {
    // From the last root back, so each removal shrinks the list (holes at the end go with it).
    while (!scene.m_Roots.empty()) {
        SceneObject* root = scene.m_Roots.back();
        if (!root) {
            scene.m_Roots.pop_back();
            --scene.m_Holes;
            continue;
        }
        // Marked before freeing, so hooks of this subtree see all of it as destroyed. FreeObject
        // then takes the root off the list, which is what brings this loop to its end.
        if (!root->destroyed()) MarkSubtreeDestroyed(*root);
        FreeObject(*root);
    }
    // The survivor scene is emptied but never erased, so survivorScene() stays usable.
    if (scene.m_Survivors) return;
    // Cleared so that no pointer to the erased scene remains; the next object created without a
    // scene gets a new one.
    if (m_ActiveScene == &scene) m_ActiveScene = nullptr;
    auto it = std::find_if(m_Scenes.begin(), m_Scenes.end(), [&](const auto& s) { return s.get() == &scene; });
    if (it != m_Scenes.end()) m_Scenes.erase(it);
}

SceneObject* Engine::FindObjectByName(std::string_view name) {
    SceneObject* found = nullptr;
    ForEachObject(
        [&](SceneObject& o) {
            // Objects marked destroyed can still be in storage until the next destruction pass and
            // are passed over. Returning false ends the walk at the first match, so with duplicate
            // names the walk order decides.
            if (!o.destroyed() && o.name() == name) {
                found = &o;
                return false;
            }
            return true;
        },
        false);
    return found;
}

SceneObject* Engine::FindWithTag(std::string_view tag) {
    SceneObject* found = nullptr;
    ForEachObject(
        [&](SceneObject& o) {
            // Works as the search by name does, and likewise gives nullptr when nothing matches.
            if (!o.destroyed() && o.tag() == tag) {
                found = &o;
                return false;
            }
            return true;
        },
        false);
    return found;
}

}  // namespace hw
