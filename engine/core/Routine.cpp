/*
 * Runs coroutines from slots in two tables. Start takes the frame out of a Routine, gives it a
 * slot and runs the body to its first co_await; the awaiters then record the wait through the slot
 * number kept in the promise. Tick and Wake continue the body through Resume, which frees the slot
 * once the body is done or killed. SetClock has to come before Tick in a frame, because waits are
 * measured from and tested against the times it stores.
 */
#include "engine/core/Routine.h"

#include <algorithm>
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

// await_resume gets no coroutine handle, so the slot is kept for it here. Returning false lets the
// coroutine go on at once, which happens when a wake is already pending.
bool WakeAwaiter::await_suspend(Routine::Handle h) noexcept {
    slot = h.promise().slot;
    return Engine::Current().routines().SuspendUntilWoken(slot, true);
}

bool WakeAwaiter::await_resume() const noexcept {
    return Engine::Current().routines().WakeResult(slot);
}

RoutineScheduler::RoutineScheduler() {
    for (Slots& t : tables_) {
        t.entries.reserve(512);
        t.free.reserve(512);
    }
    due_.reserve(512);
}

RoutineScheduler::~RoutineScheduler() {
    for (Slots& t : tables_)
        for (auto& e : t.entries)
            if (e.used && e.handle) e.handle.destroy();
}

RoutineScheduler::Entry* RoutineScheduler::Find(std::int32_t slot) {
    return const_cast<Entry*>(static_cast<const RoutineScheduler*>(this)->Find(slot));
}

const RoutineScheduler::Entry* RoutineScheduler::Find(std::int32_t slot) const {
    if (slot < 0) return nullptr;
    // Slot 16777218 is entry 2 of the sequence table, while slot 2 is entry 2 of the timed one. A
    // free slot still gives its entry, so IsRunning also checks used and generation.
    const Slots& t = tables_[slot >= kSequenceBase ? 1 : 0];
    const size_t i = static_cast<size_t>(slot >= kSequenceBase ? slot - kSequenceBase : slot);
    return i < t.entries.size() ? &t.entries[i] : nullptr;
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine, Table table) {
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
    Slots& t = tables_[table == Table::Sequence ? 1 : 0];
    const std::int32_t base = table == Table::Sequence ? kSequenceBase : 0;
    std::int32_t slot;
    if (!t.free.empty()) {
        slot = t.free.back();
        t.free.pop_back();
    } else {
        slot = base + static_cast<std::int32_t>(t.entries.size());
        t.entries.emplace_back();
    }
    Entry& e = At(slot);
    e.handle = h;
    e.owner = owner;
    e.used = true;
    e.running = false;
    e.killed = false;
    e.waitingWake = e.woken = e.pendingWake = e.wakeResult = false;
    e.wake = 0;
    e.clock = Clock::Game;
    // Free raises the generation too: a handle of generation 1 is stale at 2 while the slot is
    // empty and at 3 once it is reused.
    ++e.generation;
    e.order = started_++;
    ++active_;
    h.promise().slot = slot;
    // Taken before Resume: a body that ends without waiting frees its slot there, and the caller
    // gets a handle that IsRunning rejects.
    RoutineHandle handle{slot, e.generation};
    Resume(slot);  // run up to the first co_await
    return handle;
}

void RoutineScheduler::Suspend(std::int32_t slot, Clock clock, float seconds) {
    assert(slot >= 0 &&
           "co_await Wait() used outside a started Routine: start it with StartRoutine");
    Entry& e = At(slot);
    e.clock = clock;
    e.waitingWake = false;
    e.suspendFrame = frame_;
    // NextFrame has no entry in now_, and Tick ignores its wake time. For the other clocks, a time
    // of 10.0 and 0.5 seconds give a wake at 10.5; negative seconds count as 0.
    double base = clock == Clock::NextFrame ? 0 : now_[static_cast<int>(clock)];
    e.wake = base + (seconds > 0 ? seconds : 0);
}

bool RoutineScheduler::SuspendUntilWoken(std::int32_t slot, bool takePending) {
    assert(slot >= 0 && "co_await on a tween or a wake outside a started Routine");
    Entry& e = At(slot);
    // The pending wake is used up either way: with takePending the wait is skipped and WakeResult
    // gives its value, otherwise it is dropped and the routine waits for a new one.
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
    const Entry* e = Find(slot);
    return e && e->wakeResult;
}

RoutineHandle RoutineScheduler::HandleOf(std::int32_t slot) const {
    const Entry* e = Find(slot);
    return e ? RoutineHandle{slot, e->generation} : RoutineHandle{};
}

RoutineHandle RoutineScheduler::Current() const {
    return HandleOf(current_);
}

void RoutineScheduler::Wake(RoutineHandle h, bool result, bool now) {
    if (!IsRunning(h)) return;
    Entry& e = At(h.slot);
    e.wakeResult = result;
    // A running body cannot be resumed, so the wake is remembered. Several of them count as one,
    // with the last result kept.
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
    At(slot).running = true;
    Routine::Handle h = At(slot).handle;
    // A tween completing inside a routine may resume another one: nest.
    const std::int32_t outer = current_;
    current_ = slot;
    h.resume();
    current_ = outer;
    // The tables may have grown while the routine ran: look it up again.
    Entry& e = At(slot);
    e.running = false;
    if (e.killed || h.done()) Free(slot);
}

void RoutineScheduler::Free(std::int32_t slot) {
    Entry& e = At(slot);
    Routine::Handle h = e.handle;
    // The entry is emptied and its slot listed as free before the frame is destroyed, because a
    // destructor may start a routine that takes this slot or grows the table. Nothing may touch e
    // after destroy().
    e.handle = nullptr;
    e.used = false;
    e.owner = nullptr;
    e.killed = false;
    ++e.generation;
    --active_;
    tables_[slot >= kSequenceBase ? 1 : 0].free.push_back(slot);
    if (h) h.destroy();  // destroying may run destructors that start or stop routines
}

void RoutineScheduler::Stop(RoutineHandle h) {
    if (!IsRunning(h)) return;
    Entry& e = At(h.slot);
    // A frame must not be destroyed while its body executes, so only the flag is set and Resume
    // does the freeing.
    if (e.running)
        e.killed = true;  // ended when it next suspends
    else
        Free(h.slot);
}

void RoutineScheduler::StopAll(const Component* owner) {
    if (!owner) return;
    StopAll(tables_[0], 0, owner);
    StopAll(tables_[1], kSequenceBase, owner);
}

void RoutineScheduler::StopAll(Slots& table, std::int32_t base, const Component* owner) {
    for (size_t i = 0; i < table.entries.size(); ++i) {
        // Looked up anew on each step, since Free can run destructors that start routines and move
        // the entries.
        Entry& e = table.entries[i];
        if (!e.used || e.owner != owner || e.killed) continue;
        if (e.running)
            e.killed = true;
        else
            Free(base + static_cast<std::int32_t>(i));
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle h) const {
    const Entry* e = Find(h.slot);
    return e && e->used && !e->killed && e->generation == h.generation;
}

void RoutineScheduler::SetClock(std::uint64_t frame, double gameTime, double unscaledTime,
                                double realTime) {
    frame_ = frame;
    now_[0] = gameTime;
    now_[1] = unscaledTime;
    now_[2] = realTime;
}

void RoutineScheduler::Tick() {
    Tick(tables_[0], 0, frame_);
    Tick(tables_[1], kSequenceBase, frame_);
}

void RoutineScheduler::Tick(Slots& table, std::int32_t base, std::uint64_t frame) {
    size_t count =
        table.entries.size();  // routines started during the pass wait for the next frame
    // The suspendFrame test holds back a routine that began its wait in this frame, even with
    // Wait(0). The 1e-9 absorbs rounding: a wake at 10.5 is already due at 10.4999999995.
    auto due = [&](const Entry& e) {
        if (!e.used || e.running || e.killed || e.suspendFrame >= frame) return false;
        if (e.waitingWake) return e.woken;
        return e.clock == Clock::NextFrame || now_[static_cast<int>(e.clock)] + 1e-9 >= e.wake;
    };
    // Routines due in the same frame resume in the order they were started,
    // not in the order of the slots they happen to reuse: a level plays the
    // same whatever ran before it.
    due_.clear();
    for (size_t i = 0; i < count; ++i)
        if (due(table.entries[i])) due_.push_back(static_cast<std::int32_t>(i));
    // The routine started 7th in slot 3 resumes before the one started 9th in slot 0.
    std::sort(due_.begin(), due_.end(), [&table](std::int32_t a, std::int32_t b) {
        return table.entries[static_cast<size_t>(a)].order <
               table.entries[static_cast<size_t>(b)].order;
    });
    for (size_t k = 0; k < due_.size(); ++k) {
        const std::int32_t i = due_[k];
        Entry& e = table.entries[static_cast<size_t>(i)];
        // A reused slot fails this test because its new routine suspended in the current frame.
        if (!due(e)) continue;  // stopped, or its slot reused, by a routine resumed before it
        if (e.waitingWake) e.waitingWake = e.woken = false;
        Resume(base + i);
    }
}

}  // namespace engine
