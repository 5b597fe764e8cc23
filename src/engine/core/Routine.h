#pragma once
// Frame routines: C++20 coroutines run on the main thread across frames, owned by the component
// that started them. They resume in the frame's routine phase (after update) once what they wait
// for has happened, and never after their component is destroyed or its object deactivated.
//
//     Routine Blinker::blink() {
//         for (;;) { label->enabled = !label->enabled; co_await waitSeconds(0.1f); }
//     }
//     startRoutine(blink());
//
// Lifetime of a routine's frame (its parameters and locals, `this` included):
// - A routine stops when it returns, or when its owner is destroyed or its object deactivated.
//   Stopped, it never resumes, and its frame is destroyed, which runs its locals' destructors once.
// - Stopped from outside the routine phase (by game code in update, a handler, a scene load), the
//   frame goes at once, before the owner's onDisable/onDestroy: a local's destructor still finds
//   the owner alive.
// - Stopped while routines are resuming (a routine, or code it calls, destroys its own owner
//   immediately), the frame goes at the end of that routine phase, when the owner may already be
//   freed. So a local's destructor reaches the owner only through a Ref (which then reads none),
//   and a routine that has just destroyed its own owner touches none of its members again: it
//   co_awaits or returns at once.
#include "engine/core/Coro.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace booster {

class Component;
struct Kind;

class Routine {
  public:
    enum class Wait { None, GameSeconds, RealSeconds, Frames, Until, Child };
    struct promise_type {
        Wait wait = Wait::None;
        double wakeAt = 0;  // game or real clock, by `wait`
        long wakeFrame = 0; // frameCount at which a next-frame wait ends
        std::function<bool()> until;
        std::uint64_t child = 0; // routine id a Child wait follows
        bool done = false;
        std::exception_ptr error;
        std::size_t frameBytes = lastFrameBytes(); // the size its frame was allocated with

        // Routine frames come from recycled blocks, so that starting a routine in play (a message,
        // a blink) allocates nothing once the game has warmed up.
        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size) noexcept;
        static std::size_t lastFrameBytes();

        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept {
            done = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : m_handle(h) {}
    Routine(Routine&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (m_handle) m_handle.destroy();
            m_handle = std::exchange(o.m_handle, {});
        }
        return *this;
    }
    ~Routine() {
        if (m_handle) m_handle.destroy();
    }
    Handle release() { return std::exchange(m_handle, {}); }
    // Keeps `count` more frame blocks ready for routines of `sample`'s frame size, so that starting
    // them in play allocates nothing. `sample` is a routine made for this and never run: it is
    // dropped here (its body does not run; only its parameters are destroyed).
    static void reserve(Routine sample, std::size_t count);
    explicit operator bool() const { return static_cast<bool>(m_handle); }

  private:
    Handle m_handle;
};

namespace detail {
struct WaitAwaiter {
    Routine::Wait kind;
    double amount;
    std::function<bool()> until;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
struct ChildAwaiter {
    Routine child;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
} // namespace detail

// Waits `seconds` of the game clock (which runs at the time scale).
inline detail::WaitAwaiter waitSeconds(float seconds) {
    return {Routine::Wait::GameSeconds, seconds, {}};
}
// Waits `seconds` of real time, whatever the time scale.
inline detail::WaitAwaiter waitRealSeconds(float seconds) {
    return {Routine::Wait::RealSeconds, seconds, {}};
}
// Resumes in the next frame.
inline detail::WaitAwaiter nextFrame() {
    return {Routine::Wait::Frames, 1, {}};
}
// Resumes in the first routine phase in which `condition` holds.
inline detail::WaitAwaiter waitUntil(std::function<bool()> condition) {
    return {Routine::Wait::Until, 0, std::move(condition)};
}
// Runs `child` on the same component and resumes when it has finished.
inline detail::ChildAwaiter waitFor(Routine child) {
    return {std::move(child)};
}

using RoutineId = std::uint64_t;

// The routines of every component of the engine. Owned by the Engine.
class RoutineScheduler {
  public:
    RoutineScheduler() { m_entries.reserve(64); } // room for a run's routines without growing
    ~RoutineScheduler();
    RoutineId start(Component& owner, Routine routine);
    void stop(RoutineId id);
    void stopAll(const Component& owner);
    bool running(RoutineId id) const;
    // The routine phase of a frame.
    void resumeDue(double gameTime, double realTime, long frame);
    std::size_t count() const { return m_entries.size(); }

    // Used by the awaiters: the routine currently being resumed.
    static RoutineScheduler* current();
    Component* currentOwner() const { return m_currentOwner; }
    double gameTime() const { return m_gameTime; }
    double realTime() const { return m_realTime; }
    long frame() const { return m_frame; }

  private:
    struct Entry {
        Routine::Handle handle;
        Component* owner;
        std::uint32_t ownerSlot, ownerGeneration;
        RoutineId id;
    };
    bool step(Entry& e); // resumes once; false when the routine has ended
    std::vector<Entry> m_entries;
    RoutineId m_nextId = 1;
    Component* m_currentOwner = nullptr;
    double m_gameTime = 0, m_realTime = 0;
    long m_frame = 0;
    bool m_resuming = false;
    int m_depth = 0; // routines being resumed right now (nested starts)
};

// Routines started by name ("a method the component exposes by name").
using RoutineFactory = Routine (*)(Component&);
void registerRoutine(const Kind& kind, std::string_view name, RoutineFactory f);
RoutineFactory findRoutine(const Kind& kind, std::string_view name);

} // namespace booster
