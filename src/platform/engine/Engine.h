#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/engine/ActiveList.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineSystem.h"
#include "platform/engine/EventHook.h"
#include "platform/engine/FrameProfiler.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

class Random;
struct TypeInfo;

struct EngineOptions {
    std::string contentRoot;  // the folder holding project.json; "" for an engine without content
    std::string dataDir;      // persistent-data directory; "" keeps preferences in memory only
    std::uint64_t seed = 1;
    bool headless = true;
};

/// The engine: owns every scene object, the loaded scenes, the per-hook lists, the clocks, the
/// routine scheduler and the engine systems (the services). One engine is current at a time (game
/// code reaches it through static facades such as Time); the frame order is documented in
/// docs/architecture.md.
class Engine {
public:
    /// Creates one standard service on a starting engine (usually `engine.GetSystem<S>()`).
    using ServiceInstaller = void (*)(Engine&);
    /// The services every engine starts with, created in this order by the constructor (input,
    /// preferences, project settings, the scene loader). The platform's type registration sets them
    /// once per process, so the engine core never names a service. Engines made before it start
    /// without; their systems then come into being on first use.
    static void SetStandardServices(std::vector<ServiceInstaller> installers);

    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    /// Runs one frame of `realDeltaTime` seconds (headless runs pass 1/60).
    void Frame(float realDeltaTime);
    /// The immediate-mode GUI pass: every active OnGui hook once. The desktop runner calls it after
    /// drawing each frame (tests call it after stepping); it may run more than once per frame.
    void RunGuiPass();
    /// How many GUI passes have run, so immediate-mode widgets can tell one pass from the next.
    std::uint64_t guiPassCount() const { return m_GuiPasses; }
    /// The game's quit operation: the runner stops after the current frame.
    void RequestQuit() { m_QuitRequested = true; }
    bool quitRequested() const { return m_QuitRequested; }
    /// Attaches a profiler that the following frames add their stage and system times to (nullptr
    /// detaches it). The engine does not own it; it must outlive its attachment.
    void SetProfiler(FrameProfiler* profiler) { m_Profiler = profiler; }
    FrameProfiler* profiler() const { return m_Profiler; }

    // Services.
    TimeState& time() { return m_Time; }
    Random& random();
    const EngineOptions& options() const { return m_Options; }
    /// The service of type S (an EngineSystem), created on first use from `S(Engine&)` when S has
    /// that constructor, else from `S()`. Constant time: each system type has a slot of its own.
    template <class S>
    S& GetSystem();
    template <class S>
    S* FindSystem() const;

    // Objects.
    /// A new empty object in the active scene (or `scene`), active, at the origin.
    SceneObject& CreateObject(std::string name, Scene* scene = nullptr);
    /// Builds a component of a registered type on `object`; its creation and activation hooks run
    /// at once when the object is live and active.
    Component& AddComponent(SceneObject& object, const TypeInfo& type);
    Component& AddComponent(SceneObject& object, std::unique_ptr<Component> component, const TypeInfo& type);
    /// Requests destruction at the end of the frame (after `delay` scaled seconds). Handles die at
    /// once (or when the delay ends); the object stays readable until it is freed.
    void Destroy(Object& object, float delay = 0);

    // Global finds over the loaded scenes, in scene order, depth-first.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false);
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false);
    SceneObject* FindObjectByName(std::string_view name);
    SceneObject* FindWithTag(std::string_view tag);
    template <class F>
    void ForEachObject(F&& fn, bool includeInactive = true);

    // Scenes.
    Scene& survivorScene() { return *m_Scenes.front(); }
    Scene* activeScene() const { return m_ActiveScene; }
    const std::vector<std::unique_ptr<Scene>>& loadedScenes() const { return m_Scenes; }
    Scene& CreateScene(std::string name, std::string path, int buildIndex);
    void SetActiveScene(Scene& scene);
    /// Destroys every object of `scene` now (deactivation and destruction hooks run) and drops it.
    void UnloadScene(Scene& scene);
    /// Runs creation and activation hooks for objects built but not yet live (a loaded scene or an
    /// instantiated subtree); their start hooks run before their first frame.
    void GoLive(SceneObject& root);
    /// Objects created between BeginBuild and EndBuild stay unborn (no hooks) until GoLive.
    void BeginBuild() { ++m_BuildingDepth; }
    void EndBuild() { --m_BuildingDepth; }

    /// Work scheduled from a frame hook to run once after all frame updates of this frame (or of
    /// the next frame when scheduled later than that). Dropped if `owner` is destroyed first.
    void RunAfterFrameUpdates(Ref<Component> owner, std::function<void()> work);

    // Routines (through Component::StartRoutine and kin).
    RoutineHandle StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines(Component& owner);
    bool IsRoutineRunning(RoutineHandle handle) const;
    std::size_t runningRoutineCount() const;
    void Invoke(Component& target, std::string_view operation, float delay);

    /// Runs `fn`, logging anything it throws as one line naming `what` and the component.
    template <class F>
    static void Guard(const Component* c, const char* what, F&& fn);
    static void LogFailure(const Component* c, const char* what, const char* message);

    std::vector<Transform*>& scratchTransforms() { return m_ScratchTransforms; }
    std::size_t objectCount() const { return m_Objects.size(); }
    std::size_t hookListSize(Hook hook) const { return m_HookLists[static_cast<std::size_t>(hook)].size(); }

private:
    friend class Transform;
    friend class SceneObject;
    friend class Component;
    struct PendingDestroy {
        Ref<Object> target;
        double due;
    };
    struct PendingInvoke {
        Ref<Component> target;
        const OperationDesc* op;
        const TypeInfo* owner;
        double due;
    };
    struct AfterFrameWork {
        Ref<Component> owner;
        std::function<void()> work;
    };

    struct SystemEntry {
        std::unique_ptr<EngineSystem> system;
        std::size_t created;  // creation rank: systems are destroyed newest first
    };

    template <class S>
    static std::size_t SystemSlot() {
        static const std::size_t slot = NextSystemSlot();
        return slot;
    }
    static std::size_t NextSystemSlot();
    EngineSystem& AddSystem(std::size_t slot, std::unique_ptr<EngineSystem> system);
    /// One stage over every system. A system created during the walk (a hook asking for one that does
    /// not exist yet) is usable at once but joins the stages after the walk, so no system in the walk
    /// is skipped or run twice.
    template <class F>
    void ForEachSystem(F&& fn) {
        ++m_SystemWalks;
        for (std::size_t i = 0; i < m_Systems.size(); ++i) fn(*m_Systems[i].system);
        if (--m_SystemWalks == 0 && !m_NewSystems.empty()) AdoptNewSystems();
    }
    void AdoptNewSystems();
    /// ForEachSystem as a stage of the frame: with a profiler attached each system's call is timed.
    template <class F>
    void SystemStage(FrameStage stage, F&& fn);
    /// Runs `fn` as `stage` of the frame, timed when a profiler is attached.
    template <class F>
    void TimedStage(FrameStage stage, F&& fn);

    /// Walks one per-frame hook list, fetching ahead what each hook is about to touch.
    template <class F>
    void WalkHook(Hook hook, F&& fn);
    void PhysicsStep();
    void RunStarts();
    void ResumeRoutines();
    void RunInvokes();
    void RunAfterFrameWork();
    void ProcessDestruction();

    void SyncActivation(SceneObject& object);
    void ActivateComponent(Component& c);
    void DeactivateComponent(Component& c);
    void OnHierarchyChanged(SceneObject& object, bool wasActive);
    void AddRoot(SceneObject& object, Scene* scene);
    void RemoveRoot(SceneObject& object);
    int RootSiblingIndex(const SceneObject& object) const;
    void SetRootSiblingIndex(SceneObject& object, int index);
    void MoveToScene(SceneObject& root, Scene& scene);
    void MarkSubtreeDestroyed(SceneObject& object);
    void FreeObject(SceneObject& object);
    void FreeComponent(Component& c);
    void StopRoutinesOf(const SceneObject& object);
    void FinishRoutine(RoutineState& state);
    RoutineState* FindRoutine(RoutineHandle handle) const;
    void ResumeRoutine(RoutineState& state);
    template <class F>
    bool VisitObjects(SceneObject& object, bool includeInactive, F& fn);

    EngineOptions m_Options;
    TimeState m_Time;
    double m_StepAccumulator = 0;

    std::vector<std::unique_ptr<SceneObject>> m_Objects;
    std::vector<std::unique_ptr<Scene>> m_Scenes;
    Scene* m_ActiveScene = nullptr;
    /// One list per per-frame hook: the components whose type overrides it, while active and enabled.
    std::array<ActiveList<Component>, kHookCount> m_HookLists;
    std::vector<Ref<Component>> m_PendingStarts;
    /// A destruction waiting for the end of the frame. The object may be freed before its turn (as
    /// part of an ancestor, or by a scene unload); the handle slot and the generation it has while
    /// marked destroyed tell whether it still exists, so nothing scans the queue.
    struct QueuedDestroy {
        Object* object;
        std::uint32_t slot;
        std::uint32_t generation;
    };
    std::vector<QueuedDestroy> m_DestroyQueue;
    // Scratch of FreeObject (the subtree being freed), reused; a nested free uses its own.
    std::vector<SceneObject*> m_FreeOrder;
    std::vector<SceneObject*> m_FreeStack;
    bool m_FreeScratchInUse = false;
    std::vector<PendingDestroy> m_DelayedDestroys;
    std::vector<PendingInvoke> m_Invokes;
    std::vector<AfterFrameWork> m_AfterFrame;
    std::vector<std::unique_ptr<RoutineState>> m_Routines;  // live ones first: [0, m_LiveRoutines)
    std::vector<RoutineState*> m_RoutineSlots;              // every state, by its fixed slot
    std::size_t m_LiveRoutines = 0;
    std::uint32_t m_NextRoutineId = 1;
    std::vector<SystemEntry> m_Systems;           // in stage order: by order(), then creation
    std::vector<EngineSystem*> m_SystemSlots;     // by system slot; nullptr while not created
    std::size_t m_SystemsCreated = 0;
    std::vector<SystemEntry> m_NewSystems;        // created during a stage walk, waiting to join
    int m_SystemWalks = 0;
    std::vector<Transform*> m_ScratchTransforms;
    std::uint64_t m_GuiPasses = 0;
    FrameProfiler* m_Profiler = nullptr;
    bool m_InFrameHooks = false;
    bool m_QuitRequested = false;
    int m_BuildingDepth = 0;
};

template <class S>
S& Engine::GetSystem() {
    static_assert(std::is_base_of_v<EngineSystem, S>, "engine systems derive from EngineSystem");
    if (S* existing = FindSystem<S>()) return *existing;
    std::unique_ptr<EngineSystem> system;
    if constexpr (std::is_constructible_v<S, Engine&>)
        system = std::make_unique<S>(*this);
    else
        system = std::make_unique<S>();
    return static_cast<S&>(AddSystem(SystemSlot<S>(), std::move(system)));
}

template <class S>
S* Engine::FindSystem() const {
    const std::size_t slot = SystemSlot<S>();
    return slot < m_SystemSlots.size() ? static_cast<S*>(m_SystemSlots[slot]) : nullptr;
}

template <class F>
void Engine::TimedStage(FrameStage stage, F&& fn) {
    if (!m_Profiler) {
        fn();
        return;
    }
    const double start = FrameProfiler::Now();
    fn();
    m_Profiler->m_Stages[static_cast<std::size_t>(stage)] += FrameProfiler::Now() - start;
}

template <class F>
void Engine::SystemStage(FrameStage stage, F&& fn) {
    if (!m_Profiler) {
        ForEachSystem(fn);
        return;
    }
    FrameProfiler& profiler = *m_Profiler;
    const double start = FrameProfiler::Now();
    double before = start;
    std::size_t index = 0;
    ForEachSystem([&](EngineSystem& system) {
        fn(system);
        const double after = FrameProfiler::Now();
        profiler.AddSystemTime(index++, &system, after - before);
        before = after;
    });
    profiler.m_Stages[static_cast<std::size_t>(stage)] += FrameProfiler::Now() - start;
}

template <class F>
void Engine::WalkHook(Hook hook, F&& fn) {
    // Components, their objects and their transforms are separate allocations: with many of them
    // each hook would wait for cache misses in a row (the component, then the transform it points
    // to, and the object for hooks that read it). Fetching them some members ahead, each stage from
    // the one fetched before, lets those waits overlap. Holes left by removals during the walk only
    // make a fetch miss its member.
    // A component's engine fields and the first fields of its own type span its first two lines;
    // a transform's local placement, change stamp and dirty flag (what a move writes) lie in the
    // two lines from the end of the component part on.
    ActiveList<Component>& list = m_HookLists[static_cast<std::size_t>(hook)];
    constexpr std::size_t kComponentAhead = 30, kObjectAhead = 20, kTransformAhead = 10;
    constexpr std::size_t kTransformHot = sizeof(Component);
    std::size_t position = 0;
    list.Walk([&](Component& c) {
        const std::size_t size = list.size();
        if (position + kComponentAhead < size)
            if (const Component* ahead = list.at(position + kComponentAhead)) {
                __builtin_prefetch(ahead);
                __builtin_prefetch(reinterpret_cast<const char*>(ahead) + 64);
            }
        if (position + kObjectAhead < size)
            if (const Component* ahead = list.at(position + kObjectAhead)) __builtin_prefetch(ahead->m_Owner);
        if (position + kTransformAhead < size)
            if (const Component* ahead = list.at(position + kTransformAhead)) {
                const char* t = reinterpret_cast<const char*>(ahead->m_Transform) + kTransformHot;
                __builtin_prefetch(t);
                __builtin_prefetch(t + 48);
            }
        ++position;
        fn(c);
    });
}

template <class F>
void Engine::Guard(const Component* c, const char* what, F&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        LogFailure(c, what, e.what());
    } catch (...) {
        LogFailure(c, what, "unknown error");
    }
}

template <class F>
bool Engine::VisitObjects(SceneObject& object, bool includeInactive, F& fn) {
    if (!includeInactive && !object.activeSelf()) return true;
    if (!fn(object)) return false;
    Transform& t = object.transform();
    for (int i = 0; i < t.childCount(); ++i)
        if (!VisitObjects(t.GetChild(i)->sceneObject(), includeInactive, fn)) return false;
    return true;
}

/// Calls `fn(SceneObject&)` for every object of the loaded scenes in order; `fn` returns false to stop.
template <class F>
void Engine::ForEachObject(F&& fn, bool includeInactive) {
    for (std::size_t s = 1; s <= m_Scenes.size(); ++s) {
        // The survivor scene is visited last, after the scenes loaded from files.
        Scene& scene = *m_Scenes[s % m_Scenes.size()];
        for (std::size_t i = 0; i < scene.m_Roots.size(); ++i)
            if (SceneObject* root = scene.m_Roots[i]; root && !VisitObjects(*root, includeInactive, fn)) return;
    }
}

template <class T>
T* Engine::FindObjectOfType(bool includeInactive) {
    T* found = nullptr;
    ForEachObject(
        [&](SceneObject& o) {
            if (o.destroyed()) return true;
            for (Component* c : o.components())
                if (auto* t = dynamic_cast<T*>(c); t && !c->destroyed() && (includeInactive || c->enabled())) {
                    found = t;
                    return false;
                }
            return true;
        },
        includeInactive);
    return found;
}

template <class T>
void Engine::FindObjectsOfType(std::vector<T*>& out, bool includeInactive) {
    ForEachObject(
        [&](SceneObject& o) {
            if (o.destroyed()) return true;
            for (Component* c : o.components())
                if (auto* t = dynamic_cast<T*>(c); t && !c->destroyed() && (includeInactive || c->enabled()))
                    out.push_back(t);
            return true;
        },
        includeInactive);
}

/// Static facades for game code, reaching the current engine.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    return Engine::Current().FindObjectOfType<T>(includeInactive);
}
void Destroy(Object& object, float delay = 0);
void Destroy(Object* object, float delay = 0);

template <class T>
T* SceneObject::AddComponent() {
    const TypeInfo* type = TypeRegistry::Global().Find<T>();
    if (type && type->create) return static_cast<T*>(&Engine::Current().AddComponent(*this, *type));
    return static_cast<T*>(&Engine::Current().AddComponent(*this, std::make_unique<T>(),
                                                          type ? *type : TypeRegistry::Global().Unregistered()));
}

}  // namespace hw
