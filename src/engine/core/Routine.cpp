/*
 * Runs coroutines across frames on behalf of their owning components. start() takes over a
 * routine's frame and steps it to its first wait; the awaiters write into its promise what it
 * waits for, and resumeDue() tests that and steps those that are due. Stopping a routine just
 * clears its entry's owner; the frame is destroyed when ownerless entries are swept out, which is
 * put off while a routine is being resumed. Frames come from a shared block pool.
 */
#include "engine/core/Routine.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RecycledBlocks.h"

#include <map>
#include <string>

namespace booster {
namespace {
RoutineScheduler* g_current = nullptr;
}

RoutineScheduler* RoutineScheduler::current() {
    return g_current;
}

namespace {
// Frame blocks in 64-byte size classes up to 4 KiB, recycled; larger frames use the heap directly.
// Main thread only. Never destroyed: routines may go at static destruction.
RecycledBlocks& frames() {
    static auto* blocks = new RecycledBlocks(64, 64, 64);
    return *blocks;
}
// Carries the size from operator new to the promise built in that frame, whose frameBytes
// initializer reads it.
std::size_t g_lastFrameBytes = 0;
} // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    g_lastFrameBytes = size;
    return frames().allocate(size);
}

void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept {
    frames().release(p, size);
}

std::size_t Routine::promise_type::lastFrameBytes() {
    return g_lastFrameBytes;
}

void Routine::reserve(Routine sample, std::size_t count) {
    if (!sample.m_handle) return;
    const std::size_t bytes = sample.m_handle.promise().frameBytes;
    // Destroyed before counting, so the sample's own block is already among the free ones: with 2
    // free and a count of 3, the class is filled to 5, within its cap.
    sample.m_handle.destroy();
    sample.m_handle = {};
    frames().reserve(bytes, frames().freeBlocks(bytes) + count);
}

void detail::WaitAwaiter::await_suspend(Routine::Handle h) {
    auto& p = h.promise();
    p.wait = kind;
    const TimeState& t = Time::state();
    switch (kind) {
    case Routine::Wait::GameSeconds:
        p.wakeAt = (t.inFixedStep ? t.fixedTime : t.time) + amount;
        break;
    case Routine::Wait::RealSeconds:
        p.wakeAt = t.unscaledTime + amount;
        break;
    case Routine::Wait::Frames:
        // In frame 10 an amount of 1 gives 11, so the phase of frame 10 does not resume it again.
        p.wakeFrame = t.frameCount + static_cast<long>(amount);
        break;
    case Routine::Wait::Until:
        p.until = std::move(until);
        break;
    default:
        break;
    }
}

bool detail::ChildAwaiter::await_suspend(Routine::Handle h) {
    RoutineScheduler* s = RoutineScheduler::current();
    Component* owner = s ? s->currentOwner() : nullptr;
    // Returning false resumes the parent at once; with no routine being stepped there is no owner
    // to run the child under, so it is dropped unrun.
    if (!s || !owner) return false;
    const RoutineId id = s->start(*owner, std::move(child));
    if (!s->running(id)) return false; // finished at once: go on without suspending
    h.promise().wait = Routine::Wait::Child;
    h.promise().child = id;
    return true;
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : m_entries)
        if (e.handle) e.handle.destroy();
}

RoutineId RoutineScheduler::start(Component& owner, Routine routine) {
    // From here the scheduler must destroy the frame. Ids start at 1, so 0 can stand for an empty
    // routine.
    Routine::Handle h = routine.release();
    if (!h) return 0;
    const RoutineId id = m_nextId++;
    m_entries.push_back({h, &owner, owner.slot(), owner.generation(), id});
    // Run to the first wait now, as the game expects of a routine it starts.
    Entry copy = m_entries.back();
    // Stepped through a copy, since the routine may start others and growing m_entries would leave
    // a reference dangling. For the same reason the entry is found again by id.
    if (!step(copy)) {
        for (auto& e : m_entries)
            if (e.id == id) e.owner = nullptr; // ended; removed below
        for (std::size_t i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].id == id && !m_resuming && m_depth == 0) {
                m_entries[i].handle.destroy();
                m_entries.erase(m_entries.begin() + static_cast<long>(i));
                break;
            }
    }
    return id;
}

// The previous scheduler and owner are put back afterwards, because a routine may start another in
// the middle of its own step.
bool RoutineScheduler::step(Entry& e) {
    RoutineScheduler* prevSched = g_current;
    Component* prevOwner = m_currentOwner;
    g_current = this;
    m_currentOwner = e.owner;
    Routine::Handle h = e.handle;
    h.promise().wait = Routine::Wait::None;
    ++m_depth;
    h.resume();
    --m_depth;
    g_current = prevSched;
    m_currentOwner = prevOwner;
    // A finished routine stays suspended at its final point, so its promise can still be read
    // here; the frame is destroyed by the caller or the sweep.
    auto& p = h.promise();
    if (p.error) {
        try {
            std::rethrow_exception(p.error);
        } catch (const std::exception& ex) {
            Log::error(std::string("routine stopped by an error: ") + ex.what());
        } catch (...) {
            Log::error("routine stopped by an error");
        }
        p.error = nullptr;
        return false;
    }
    return !p.done;
}

void RoutineScheduler::stop(RoutineId id) {
    for (auto& e : m_entries)
        if (e.id == id) e.owner = nullptr;
    // Frame -1 asks for a sweep alone. It must wait while a routine is on the call stack, as
    // destroying a frame that is executing is undefined.
    if (!m_resuming && m_depth == 0) resumeDue(m_gameTime, m_realTime, -1);
}

void RoutineScheduler::stopAll(const Component& owner) {
    bool any = false;
    for (auto& e : m_entries)
        if (e.owner == &owner) e.owner = nullptr, any = true;
    if (any && !m_resuming && m_depth == 0) resumeDue(m_gameTime, m_realTime, -1);
}

bool RoutineScheduler::running(RoutineId id) const {
    // A stopped routine counts as not running even before its frame is swept, which also releases
    // a parent waiting for it.
    for (const auto& e : m_entries)
        if (e.id == id) return e.owner != nullptr && !e.handle.promise().done;
    return false;
}

// frame < 0: only sweep away stopped routines.
void RoutineScheduler::resumeDue(double gameTime, double realTime, long frame) {
    const bool sweepOnly = frame < 0;
    if (!sweepOnly) {
        m_gameTime = gameTime, m_realTime = realTime, m_frame = frame;
        m_resuming = true;
        // Routines started during the loop land past n; they have already run to their first wait
        // and are next looked at in the following phase. Nothing is erased meanwhile, so index i
        // stays valid.
        const std::size_t n = m_entries.size();
        for (std::size_t i = 0; i < n; ++i) {
            Entry e = m_entries[i];
            if (!e.owner) continue;
            // The owner pointer may dangle, so slot and generation are checked before it is
            // dereferenced.
            Object* o = ObjectTable::lookup(e.ownerSlot, e.ownerGeneration);
            if (!o || e.owner->destroyed() || !e.owner->gameObject().activeInHierarchy()) {
                m_entries[i].owner = nullptr;
                continue;
            }
            auto& p = e.handle.promise();
            bool due = false;
            switch (p.wait) {
            case Routine::Wait::None:
                due = true;
                break;
            case Routine::Wait::GameSeconds:
                // The slack absorbs rounding in the clock: a wakeAt of 2.0 is due at 1.9999999995.
                due = gameTime + 1e-9 >= p.wakeAt;
                break;
            case Routine::Wait::RealSeconds:
                due = realTime + 1e-9 >= p.wakeAt;
                break;
            case Routine::Wait::Frames:
                due = frame >= p.wakeFrame;
                break;
            case Routine::Wait::Until:
                due = !p.until || p.until();
                break;
            case Routine::Wait::Child:
                // A child's entry comes after its parent's, so when it finishes in this loop the
                // parent resumes in the next phase.
                due = !running(p.child);
                break;
            }
            if (!due) continue;
            if (!step(e)) {
                // The entry may have moved if routines were started meanwhile; find it by id.
                for (auto& x : m_entries)
                    if (x.id == e.id) x.owner = nullptr;
            }
        }
        m_resuming = false;
    }
    // Closes the gaps in place and keeps the order: with the middle of three entries ownerless,
    // its frame is destroyed, the third moves to index 1 and the size becomes 2.
    std::size_t w = 0;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].owner) {
            if (w != i) m_entries[w] = m_entries[i];
            ++w;
        } else {
            m_entries[i].handle.destroy();
        }
    }
    m_entries.resize(w);
}

namespace {
std::map<std::pair<const Kind*, std::string>, RoutineFactory>& routineTable() {
    static std::map<std::pair<const Kind*, std::string>, RoutineFactory> t;
    return t;
}
} // namespace

void registerRoutine(const Kind& kind, std::string_view name, RoutineFactory f) {
    routineTable()[{&kind, std::string(name)}] = f;
}

RoutineFactory findRoutine(const Kind& kind, std::string_view name) {
    // Goes from the kind itself towards its bases, so a derived kind's routine hides a base's of
    // the same name.
    for (const Kind* k = &kind; k; k = k->base) {
        auto it = routineTable().find({k, std::string(name)});
        if (it != routineTable().end()) return it->second;
    }
    return nullptr;
}

} // namespace booster
