#include "engine/core/Routine.h"

#include <cassert>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/FramePool.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Log.h"

namespace engine {

void* Routine::promise_type::operator new(std::size_t size) {
    return FramePool::Allocate(size);
}
void Routine::promise_type::operator delete(void* p, std::size_t size) {
    FramePool::Release(p, size);
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

void WaitAwaiter::await_suspend(Routine::Handle h) const noexcept {
    Engine::Current().routines().Suspend(h.promise().slot, clock, seconds);
}

bool WakeAwaiter::await_suspend(Routine::Handle h) noexcept {
    slot = h.promise().slot;
    return Engine::Current().routines().SuspendUntilWoken(slot, true);
}

bool WakeAwaiter::await_resume() const noexcept {
    return Engine::Current().routines().WakeResult(slot);
}

RoutineScheduler::RoutineScheduler() {
    entries_.reserve(512);
    free_.reserve(512);
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_)
        if (e.used && e.handle) e.handle.destroy();
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    // Deactivation stops routines, so one started on an inactive object would never be stopped.
    const SceneObject* object = owner ? owner->gameObject() : nullptr;
    if (owner && (!object || !object->activeInHierarchy())) {
        log::Warn("routine not started: " + (object ? object->Path() : std::string("a component")) +
                  " is not active");
        h.destroy();
        return {};
    }
    std::int32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<std::int32_t>(entries_.size());
        entries_.emplace_back();
    }
    Entry& e = entries_[static_cast<size_t>(slot)];
    e.handle = h;
    e.owner = owner;
    e.used = true;
    e.running = false;
    e.killed = false;
    e.waitingWake = e.woken = e.pendingWake = e.wakeResult = false;
    e.wake = 0;
    e.clock = Clock::Game;
    ++e.generation;
    ++active_;
    h.promise().slot = slot;
    RoutineHandle handle{slot, e.generation};
    Resume(slot);  // run up to the first co_await
    return handle;
}

void RoutineScheduler::Suspend(std::int32_t slot, Clock clock, float seconds) {
    assert(slot >= 0 &&
           "co_await Wait() used outside a started Routine: start it with StartRoutine");
    Entry& e = entries_[static_cast<size_t>(slot)];
    e.clock = clock;
    e.waitingWake = false;
    e.suspendFrame = frame_;
    double base = clock == Clock::NextFrame ? 0 : now_[static_cast<int>(clock)];
    e.wake = base + (seconds > 0 ? seconds : 0);
}

bool RoutineScheduler::SuspendUntilWoken(std::int32_t slot, bool takePending) {
    assert(slot >= 0 && "co_await on a tween or a wake outside a started Routine");
    Entry& e = entries_[static_cast<size_t>(slot)];
    if (e.pendingWake) {
        e.pendingWake = false;
        if (takePending) return false;
    }
    e.waitingWake = true;
    e.woken = false;
    e.suspendFrame = frame_;
    return true;
}

bool RoutineScheduler::WakeResult(std::int32_t slot) const {
    return slot >= 0 && entries_[static_cast<size_t>(slot)].wakeResult;
}

RoutineHandle RoutineScheduler::HandleOf(std::int32_t slot) const {
    if (slot < 0 || static_cast<size_t>(slot) >= entries_.size()) return {};
    return {slot, entries_[static_cast<size_t>(slot)].generation};
}

RoutineHandle RoutineScheduler::Current() const {
    return HandleOf(current_);
}

void RoutineScheduler::Wake(RoutineHandle h, bool result, bool now) {
    if (!IsRunning(h)) return;
    Entry& e = entries_[static_cast<size_t>(h.slot)];
    e.wakeResult = result;
    if (e.running) {
        e.pendingWake = true;
        return;
    }
    if (!e.waitingWake) return;
    if (now) {
        e.waitingWake = false;
        Resume(h.slot);
    } else {
        e.woken = true;
    }
}

void RoutineScheduler::Resume(std::int32_t slot) {
    entries_[static_cast<size_t>(slot)].running = true;
    Routine::Handle h = entries_[static_cast<size_t>(slot)].handle;
    // A tween completing inside a routine may resume another one: nest.
    const std::int32_t outer = current_;
    current_ = slot;
    h.resume();
    current_ = outer;
    // entries_ may have grown while the routine ran: index again.
    Entry& e = entries_[static_cast<size_t>(slot)];
    e.running = false;
    if (e.killed || h.done()) Free(slot);
}

void RoutineScheduler::Free(std::int32_t slot) {
    Entry& e = entries_[static_cast<size_t>(slot)];
    Routine::Handle h = e.handle;
    e.handle = nullptr;
    e.used = false;
    e.owner = nullptr;
    e.killed = false;
    ++e.generation;
    --active_;
    free_.push_back(slot);
    if (h) h.destroy();  // destroying may run destructors that start or stop routines
}

void RoutineScheduler::Stop(RoutineHandle h) {
    if (!IsRunning(h)) return;
    Entry& e = entries_[static_cast<size_t>(h.slot)];
    if (e.running)
        e.killed = true;  // ended when it next suspends
    else
        Free(h.slot);
}

void RoutineScheduler::StopAll(const Component* owner) {
    if (!owner) return;
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (!e.used || e.owner != owner || e.killed) continue;
        if (e.running)
            e.killed = true;
        else
            Free(static_cast<std::int32_t>(i));
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle h) const {
    if (h.slot < 0 || static_cast<size_t>(h.slot) >= entries_.size()) return false;
    const Entry& e = entries_[static_cast<size_t>(h.slot)];
    return e.used && !e.killed && e.generation == h.generation;
}

void RoutineScheduler::SetClock(std::uint64_t frame, double gameTime, double unscaledTime,
                                double realTime) {
    frame_ = frame;
    now_[0] = gameTime;
    now_[1] = unscaledTime;
    now_[2] = realTime;
}

void RoutineScheduler::Tick() {
    const std::uint64_t frame = frame_;
    size_t count = entries_.size();  // routines started during the pass wait for the next frame
    for (size_t i = 0; i < count; ++i) {
        Entry& e = entries_[i];
        if (!e.used || e.running || e.killed || e.suspendFrame >= frame) continue;
        if (e.waitingWake) {
            if (!e.woken) continue;
            e.waitingWake = e.woken = false;
            Resume(static_cast<std::int32_t>(i));
            continue;
        }
        bool due = e.clock == Clock::NextFrame || now_[static_cast<int>(e.clock)] + 1e-9 >= e.wake;
        if (due) Resume(static_cast<std::int32_t>(i));
    }
}

}  // namespace engine
