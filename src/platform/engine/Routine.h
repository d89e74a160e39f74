#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace hw {

class Component;
struct RoutineState;

/// Identifies a started routine; stopping a finished or unknown routine does nothing.
struct RoutineHandle {
    std::uint32_t id = 0;
    std::uint32_t slot = 0;  // where the scheduler keeps the routine's state, so lookups are O(1)
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

/// What a suspended routine waits for. The scheduler polls it once per frame after the frame hooks.
enum class WaitKind : std::uint8_t { None, Seconds, Realtime, NextFrame, Until };

/// A timed routine: a C++20 coroutine owned by the component that started it. Starting it
/// (`Component::StartRoutine`) runs it synchronously up to its first wait. `co_await` on another
/// Routine runs that one nested, and continues when it finishes. A Routine object that is never
/// started or awaited destroys its coroutine unrun.
class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;             // shared by a routine and everything it awaits
        std::coroutine_handle<> continuation;      // the routine awaiting this one, if nested
        std::exception_ptr failure;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { failure = std::current_exception(); }
        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : m_Handle(std::exchange(other.m_Handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            m_Handle = std::exchange(other.m_Handle, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    bool valid() const { return static_cast<bool>(m_Handle); }
    bool done() const { return !m_Handle || m_Handle.done(); }
    Handle Release() { return std::exchange(m_Handle, {}); }

    // Awaiting a routine runs it nested in the awaiting one.
    bool await_ready() const noexcept { return !m_Handle || m_Handle.done(); }
    std::coroutine_handle<> await_suspend(Handle awaiting);
    void await_resume();

private:
    explicit Routine(Handle handle) : m_Handle(handle) {}
    void Reset() {
        if (m_Handle) m_Handle.destroy();
        m_Handle = {};
    }
    Handle m_Handle;
};

/// The per-chain bookkeeping of a started routine. Lives in the scheduler's pool.
struct RoutineState {
    std::uint32_t id = 0;
    std::uint32_t slot = 0;        // fixed for the state's life in the pool
    Component* owner = nullptr;
    // The owner's routines in start order, so stopping them costs what the owner has.
    RoutineState* ownerPrev = nullptr;
    RoutineState* ownerNext = nullptr;
    std::coroutine_handle<> root;
    std::coroutine_handle<> leaf;  // the innermost frame, which the wait below belongs to
    WaitKind kind = WaitKind::None;
    double waitStart = 0;          // game or real time when the wait began
    double waitSeconds = 0;
    std::int64_t waitFrame = 0;    // frame count when the wait began
    bool (*predicate)(const void*) = nullptr;
    const void* predicateObject = nullptr;
    bool running = false;
    bool stopRequested = false;
};

namespace detail {
void BeginWait(RoutineState* state, WaitKind kind, double seconds);
}

/// Waits `seconds` of scaled game time; stalls while the time scale is 0. A wait of 0 still
/// resumes no earlier than the next frame.
struct Wait {
    explicit Wait(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::BeginWait(h.promise().state, WaitKind::Seconds, seconds); }
    void await_resume() const noexcept {}
};

/// Waits `seconds` of real (unscaled) time.
struct WaitRealtime {
    explicit WaitRealtime(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::BeginWait(h.promise().state, WaitKind::Realtime, seconds); }
    void await_resume() const noexcept {}
};

/// Resumes on the next rendered frame, after that frame's frame hooks.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::BeginWait(h.promise().state, WaitKind::NextFrame, 0); }
    void await_resume() const noexcept {}
};

/// Polls `predicate` once per frame and resumes on the first frame it holds; does not suspend
/// at all when it already holds. The predicate lives in the awaiting coroutine's frame, so waiting
/// allocates nothing.
template <class Predicate>
struct WaitUntil {
    explicit WaitUntil(Predicate p) : predicate(std::move(p)) {}
    Predicate predicate;
    bool await_ready() { return static_cast<bool>(predicate()); }
    void await_suspend(Routine::Handle h) {
        RoutineState* state = h.promise().state;
        detail::BeginWait(state, WaitKind::Until, 0);
        state->predicate = [](const void* p) {
            return static_cast<bool>((*static_cast<Predicate*>(const_cast<void*>(p)))());
        };
        state->predicateObject = &predicate;
    }
    void await_resume() const noexcept {}
};

/// Polls `predicate` and resumes on the first frame it no longer holds.
template <class Predicate>
auto WaitWhile(Predicate p) {
    return WaitUntil([p = std::move(p)]() mutable { return !p(); });
}

}  // namespace hw
