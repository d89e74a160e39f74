/*
 * Runs coroutines in step with the frames and recycles the memory of their frames. StartRoutine
 * links a RoutineState to its owner and runs the body up to its first wait. A wait records its
 * terms through BeginWait; ResumeRoutines tests them on later frames and resumes the leaf. An
 * awaited Routine shares the awaiting one's state and becomes its leaf until it ends.
 * FinishRoutine unlinks and destroys the chain, but a stop during execution only sets a flag.
 */
#include "platform/engine/Routine.h"

#include <array>
#include <new>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace hw {
namespace {

// Coroutine frames come from size-class free lists, so a component that restarts the same routine
// every few frames reaches a steady state without heap traffic. Routines run on the main thread only.
constexpr std::size_t kFrameGranule = 64;
constexpr std::size_t kFrameClasses = 64;  // frames up to 4 KiB are pooled

struct FramePool {
    std::array<std::vector<void*>, kFrameClasses> free;
    ~FramePool() {
        for (auto& list : free)
            for (void* p : list) ::operator delete(p);
    }
};
FramePool& Pool() {
    static FramePool pool;
    return pool;
}
// Rounds up to whole granules: 100 bytes give class 2, and 4032 give 63, the last pooled class;
// 4033 give 64 and go to the general heap.
std::size_t ClassOf(std::size_t size) { return (size + kFrameGranule - 1) / kFrameGranule; }

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (c >= kFrameClasses) return ::operator new(size);
    auto& list = Pool().free[c];
    if (!list.empty()) {
        void* p = list.back();
        list.pop_back();
        return p;
    }
    // Allocates the full class size, not `size`, so the block fits whichever frame of this class
    // reuses it.
    return ::operator new(c * kFrameGranule);
}

void Routine::promise_type::operator delete(void* p, std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (c >= kFrameClasses) {
        ::operator delete(p);
        return;
    }
    Pool().free[c].push_back(p);
}

// Hands control straight to the awaiting routine, which becomes the leaf again before it runs, so
// its next wait resumes the right frame. A root has no continuation, and the no-op handle returns
// control to ResumeRoutine.
std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    if (p.continuation) {
        if (p.state) p.state->leaf = p.continuation;
        return p.continuation;
    }
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(Handle awaiting) {
    promise_type& child = m_Handle.promise();
    child.state = awaiting.promise().state;
    child.continuation = awaiting;
    // The scheduler resumes only the leaf, so the child must take that place before it starts;
    // otherwise its first wait would wake the parent instead.
    if (child.state) child.state->leaf = m_Handle;
    return m_Handle;
}

// Rethrows the child's exception inside the awaiting routine, so a failure climbs one await at a
// time until something catches it or it reaches the root's promise.
void Routine::await_resume() {
    if (m_Handle && m_Handle.promise().failure) std::rethrow_exception(m_Handle.promise().failure);
}

namespace detail {
// Clears any old predicate, so WaitUntil must set its own after this call. The recorded frame
// number makes even a zero-second wait last until a later frame.
void BeginWait(RoutineState* state, WaitKind kind, double seconds) {
    if (!state) return;
    const TimeState& t = Engine::Current().time();
    state->kind = kind;
    state->waitSeconds = seconds;
    state->waitStart = kind == WaitKind::Realtime ? t.unscaledTime : t.time;
    state->waitFrame = t.frameCount;
    state->predicate = nullptr;
    state->predicateObject = nullptr;
}
}  // namespace detail

// ---------------------------------------------------------------------------------------------
// The scheduler (part of the engine)

RoutineHandle Engine::StartRoutine(Component& owner, Routine routine) {
    if (!routine.valid()) return {};
    if (owner.destroyed() || !owner.sceneObject().activeInHierarchy()) {
        Log::Error("Cannot start a routine on " + owner.sceneObject().path() + ": the object is inactive");
        return {};
    }
    RoutineState* state = nullptr;
    // Entries from m_LiveRoutines on are spare states, reused before a new one is allocated.
    // Compaction reorders m_Routines, whereas m_RoutineSlots stays in place, so a state's slot
    // must outlive the reset below.
    if (m_LiveRoutines < m_Routines.size()) {
        state = m_Routines[m_LiveRoutines].get();
    } else {
        m_Routines.push_back(std::make_unique<RoutineState>());
        state = m_Routines.back().get();
        state->slot = static_cast<std::uint32_t>(m_RoutineSlots.size());
        m_RoutineSlots.push_back(state);
    }
    ++m_LiveRoutines;
    const std::uint32_t slot = state->slot;
    *state = RoutineState{};
    state->slot = slot;
    state->id = m_NextRoutineId++;
    if (m_NextRoutineId == 0) m_NextRoutineId = 1;
    state->owner = &owner;
    Routine::Handle h = routine.Release();
    h.promise().state = state;
    state->root = h;
    state->leaf = h;
    state->ownerPrev = owner.m_LastRoutine;
    (owner.m_LastRoutine ? owner.m_LastRoutine->ownerNext : owner.m_FirstRoutine) = state;
    owner.m_LastRoutine = state;
    // Taken before the first run, because a routine that finishes at once has its id cleared; the
    // caller then holds a handle that matches nothing.
    const RoutineHandle handle{state->id, state->slot};
    ResumeRoutine(*state);
    return handle;
}

void Engine::ResumeRoutine(RoutineState& state) {
    state.kind = WaitKind::None;
    state.predicate = nullptr;
    // While this is set, stop calls only leave a request, since destroying a coroutine that is
    // executing is undefined behaviour. The request is honoured once control comes back here.
    state.running = true;
    state.leaf.resume();
    state.running = false;
    auto root = Routine::Handle::from_address(state.root.address());
    if (root.done()) {
        if (root.promise().failure) {
            try {
                std::rethrow_exception(root.promise().failure);
            } catch (const std::exception& e) {
                LogFailure(state.owner, "Routine", e.what());
            } catch (...) {
                LogFailure(state.owner, "Routine", "unknown error");
            }
        }
        FinishRoutine(state);
    } else if (state.stopRequested) {
        FinishRoutine(state);
    }
}

// Destroying the frame runs destructors that may call back into the scheduler. The root is
// therefore taken out first, which turns a repeated call into a no-op, and the state is unlinked
// and its id cleared before destroy(). Nested Routine objects held in the frame destroy their own
// coroutines with it.
void Engine::FinishRoutine(RoutineState& state) {
    if (!state.root) return;
    std::coroutine_handle<> root = std::exchange(state.root, {});
    if (Component* owner = state.owner) {
        (state.ownerPrev ? state.ownerPrev->ownerNext : owner->m_FirstRoutine) = state.ownerNext;
        (state.ownerNext ? state.ownerNext->ownerPrev : owner->m_LastRoutine) = state.ownerPrev;
    }
    state.owner = nullptr;
    state.ownerPrev = nullptr;
    state.ownerNext = nullptr;
    state.id = 0;
    root.destroy();
    // The slot is recycled at the next compaction (the scheduler may be walking the list now).
}

RoutineState* Engine::FindRoutine(RoutineHandle handle) const {
    if (handle.id == 0 || handle.slot >= m_RoutineSlots.size()) return nullptr;
    RoutineState* state = m_RoutineSlots[handle.slot];
    // The id guards against reuse: a handle with id 7 and slot 2 finds nothing once slot 2 holds
    // id 12.
    return state->id == handle.id && state->root ? state : nullptr;
}

void Engine::StopRoutine(RoutineHandle handle) {
    RoutineState* state = FindRoutine(handle);
    if (!state) return;
    if (state->running)
        state->stopRequested = true;
    else
        FinishRoutine(*state);
}

void Engine::StopAllRoutines(Component& owner) {
    // In start order. Ending a routine runs its frame's destructors, which may start or stop others
    // of this owner, so the walk starts over from the front each time; what it passes again are only
    // routines on the stack right now (marked to stop at their next suspension), at most a few.
    RoutineState* state = owner.m_FirstRoutine;
    while (state) {
        if (state->running) {
            state->stopRequested = true;
            state = state->ownerNext;
            continue;
        }
        FinishRoutine(*state);
        state = owner.m_FirstRoutine;
    }
}

void Engine::StopRoutinesOf(const SceneObject& object) {
    for (Component* c : object.components()) StopAllRoutines(*c);
}

bool Engine::IsRoutineRunning(RoutineHandle handle) const { return FindRoutine(handle) != nullptr; }

std::size_t Engine::runningRoutineCount() const {
    std::size_t n = 0;
    for (std::size_t i = 0; i < m_LiveRoutines; ++i) n += m_Routines[i]->root ? 1 : 0;
    return n;
}

void Engine::ResumeRoutines() {
    const TimeState& t = m_Time;
    // Fixed up front: routines started during the walk are appended past this count and have
    // already run to their first wait. Growing m_Routines moves only the pointers, so `s` stays
    // valid.
    const std::size_t count = m_LiveRoutines;
    constexpr std::size_t kAhead = 8;  // states are separate blocks: fetch them before they are read
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kAhead < count) {
            const char* ahead = reinterpret_cast<const char*>(m_Routines[i + kAhead].get());
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + sizeof(RoutineState) - 1);
        }
        RoutineState& s = *m_Routines[i];
        if (!s.root || s.running || t.frameCount <= s.waitFrame) continue;
        bool ready = false;
        switch (s.kind) {
            // The small tolerance absorbs rounding: a 0.5 s wait begun at 10.0 is ready at
            // 10.4999995.
            case WaitKind::Seconds: ready = t.time - s.waitStart + 1e-6 >= s.waitSeconds; break;
            case WaitKind::Realtime: ready = t.unscaledTime - s.waitStart + 1e-6 >= s.waitSeconds; break;
            case WaitKind::NextFrame:
            case WaitKind::None: ready = true; break;
            case WaitKind::Until: ready = s.predicate && s.predicate(s.predicateObject); break;
        }
        if (ready) ResumeRoutine(s);
    }
    // Close the gaps left by finished routines; their states are kept for reuse.
    std::size_t kept = 0;
    // Swapping keeps the live routines in order and pushes finished states behind them: A,
    // finished, B becomes A, B, finished, with two live.
    for (std::size_t i = 0; i < m_LiveRoutines; ++i)
        if (m_Routines[i]->root) std::swap(m_Routines[kept++], m_Routines[i]);
    m_LiveRoutines = kept;
}

}  // namespace hw
