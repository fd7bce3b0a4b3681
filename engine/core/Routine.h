#pragma once
// Routines: C++20 coroutines that wait on the game clock.
//
//   Routine Car::StuckMove(float d) { ...; co_await Wait(t); ... }
//   StartRoutine(StuckMove(d));
//
// A routine resumes on the first frame at or after its wake time, and never in
// the frame in which it suspended. It may also await a tween (see
// TweenSystem.h) or a Wake (WaitForWake): it then resumes at the moment the
// tween completes or the Wake is called. Frames come from FramePool.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/core/Coroutine.h"

namespace engine {

class Component;

enum class Clock : std::uint8_t { Game, Unscaled, Realtime, NextFrame };

class Routine {
  public:
    struct promise_type {
        std::int32_t slot = -1;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::abort(); }
        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size);
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    Handle Release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

  private:
    Handle handle_ = nullptr;
};

/// Identifies a started routine; stale handles are ignored.
struct RoutineHandle {
    std::int32_t slot = -1;
    std::uint32_t generation = 0;
    bool valid() const { return slot >= 0; }
};

struct WaitAwaiter {
    float seconds;
    Clock clock;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Waits `seconds` of game time (scaled by timeScale; frozen while it is 0).
inline WaitAwaiter Wait(float seconds) {
    return {seconds, Clock::Game};
}
/// Waits on unscaled time: runs on while a popup has stopped the clock.
inline WaitAwaiter WaitUnscaled(float seconds) {
    return {seconds, Clock::Unscaled};
}
/// Waits on real time (the wall clock on desktop; the frame clock headless).
inline WaitAwaiter WaitRealtime(float seconds) {
    return {seconds, Clock::Realtime};
}
/// Resumes on the next frame.
inline WaitAwaiter NextFrame() {
    return {0, Clock::NextFrame};
}

/// `co_await WaitForWake()` suspends until RoutineScheduler::Wake is called with
/// this routine's handle (RoutineScheduler::Current() inside the routine) and
/// gives the value passed to Wake. A Wake that came while the routine was still
/// running (a callback called at once) ends the wait without suspending.
struct WakeAwaiter {
    std::int32_t slot = -1;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle h) noexcept;
    bool await_resume() const noexcept;
};
inline WakeAwaiter WaitForWake() {
    return {};
}

/// Runs every routine of the engine. Owned by the Engine.
class RoutineScheduler {
  public:
    RoutineScheduler();
    ~RoutineScheduler();

    /// Which table a routine lives in. Routines of each table resume in the
    /// order of their slots, timed routines first. Sequences (routines that
    /// play a chain of tweens) have their own table, so starting or ending one
    /// never changes the order in which the timed routines resume.
    enum class Table : std::uint8_t { Timed, Sequence };

    /// Runs the routine up to its first co_await. An owner that is not active
    /// in the hierarchy gets nothing started (one warning line, invalid handle).
    RoutineHandle Start(Component* owner, Routine routine, Table table = Table::Timed);
    void Stop(RoutineHandle h);
    void StopAll(const Component* owner);
    /// Sets the clocks that new waits are measured from. Called by the engine
    /// at the start of each frame.
    void SetClock(std::uint64_t frame, double gameTime, double unscaledTime, double realTime);
    /// Resumes every routine that is due. Called once per frame by the engine.
    void Tick();

    bool IsRunning(RoutineHandle h) const;
    std::size_t ActiveCount() const { return active_; }
    /// The routine whose body is running now; invalid outside every routine.
    RoutineHandle Current() const;

    /// Ends the wait of a routine suspended on a tween or on WaitForWake; its
    /// co_await gives `result`. `now` resumes it before Wake returns (a tween
    /// completing resumes its routine where a completion callback would run);
    /// otherwise it resumes in the next Tick. A routine that is running keeps
    /// the wake for its next WaitForWake. Stale handles are ignored.
    void Wake(RoutineHandle h, bool result, bool now);

    // Used by the awaiters.
    void Suspend(std::int32_t slot, Clock clock, float seconds);
    /// False when a wake is already pending (`takePending`): go on without suspending.
    bool SuspendUntilWoken(std::int32_t slot, bool takePending);
    bool WakeResult(std::int32_t slot) const;
    RoutineHandle HandleOf(std::int32_t slot) const;

  private:
    struct Entry {
        Routine::Handle handle = nullptr;
        Component* owner = nullptr;
        double wake = 0;
        std::uint64_t suspendFrame = 0;
        std::uint32_t generation = 0;
        std::uint64_t order = 0;  // when it was started: routines due together resume in this order
        Clock clock = Clock::Game;
        bool used = false;
        bool running = false;
        bool killed = false;
        bool waitingWake = false;  // suspended until Wake
        bool woken = false;        // Wake came: resume in the next Tick
        bool pendingWake = false;  // Wake came while running
        bool wakeResult = false;
    };
    struct Slots {
        std::vector<Entry> entries;
        std::vector<std::int32_t> free;
    };
    // Slots of the sequence table are numbered from kSequenceBase.
    static constexpr std::int32_t kSequenceBase = 1 << 24;
    Entry* Find(std::int32_t slot);
    const Entry* Find(std::int32_t slot) const;
    Entry& At(std::int32_t slot) { return *Find(slot); }
    void Resume(std::int32_t slot);
    void Free(std::int32_t slot);
    void StopAll(Slots& table, std::int32_t base, const Component* owner);
    void Tick(Slots& table, std::int32_t base, std::uint64_t frame);

    Slots tables_[2];
    std::vector<std::int32_t> due_;  // kept between frames so a Tick allocates nothing
    std::uint64_t started_ = 0;
    std::size_t active_ = 0;
    std::int32_t current_ = -1;
    std::uint64_t frame_ = 0;
    double now_[3] = {0, 0, 0};
};

}  // namespace engine
