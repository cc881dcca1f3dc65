/*
 * Keeps the started routines and resumes those whose wait is over. Start runs the first step at
 * once and Tick gives each unfinished entry a turn; both go through Advance. Ended entries are
 * only marked, and Tick erases them after its pass, so routines may start or stop others while the
 * list is walked.
 */
#include "engine/runtime/RoutineScheduler.h"

#include <exception>

#include "engine/detail/Guarded.h"

namespace OrlaxEngine::detail {
namespace {

void LogRoutineError(const std::exception_ptr& error) {
    // Guarded takes a callable, so the stored exception is thrown again inside it.
    Guarded([&] { std::rethrow_exception(error); });
}

}  // namespace

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

std::shared_ptr<RoutineEntry> RoutineScheduler::Start(Routine routine, Component* owner, bool isInvoke) {
    auto entry = std::make_shared<RoutineEntry>();
    entry->routine = std::move(routine);
    entry->owner = owner;
    entry->isInvoke = isInvoke;
    if (!entry->routine) {
        entry->finished = true;
        return entry;
    }
    auto& promise = entry->routine.handle().promise();
    promise.time = &m_time;
    // The promise points into the entry, so the entry must stay at one address while its routine
    // lives; the shared allocation ensures that.
    promise.stopped = &entry->stopped;
    Advance(*entry, true);
    if (!entry->finished) m_entries.push_back(entry);
    return entry;
}

void RoutineScheduler::Stop(RoutineEntry& entry) {
    if (entry.finished) return;
    entry.stopped = true;
    // A routine stopping itself is still executing, so its frame cannot be destroyed here; Advance
    // finishes it once the step returns.
    if (!entry.running) Finish(entry);
}

void RoutineScheduler::StopOwnedBy(const Component* owner, RoutineKind kind) {
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        RoutineEntry& e = *m_entries[i];
        if (e.owner != owner) continue;
        if (kind == RoutineKind::All || (kind == RoutineKind::Invokes) == e.isInvoke) Stop(e);
    }
}

void RoutineScheduler::Finish(RoutineEntry& entry) {
    entry.finished = true;
    entry.routine = Routine();  // destroys the whole chain of frames
    m_dirty = true;
}

// Resumes the innermost routine of the chain, and goes on with its parent in the same call when it
// ends.
void RoutineScheduler::Advance(RoutineEntry& entry, bool firstStep) {
    using Promise = Routine::promise_type;
    Promise* top = &entry.routine.handle().promise();
    for (;;) {
        Promise* leaf = top;
        while (leaf->child) leaf = leaf->child;
        if (!firstStep && !leaf->Ready()) return;
        firstStep = false;
        // Cleared before the resume, because the step may store its next wait in these same
        // fields.
        if (leaf->kind == WaitKind::Until) leaf->predicate = nullptr;
        if (leaf->kind == WaitKind::Operation) leaf->operation.reset();
        leaf->kind = WaitKind::Ready;

        auto handle = Routine::Handle::from_promise(*leaf);
        entry.running = true;
        handle.resume();
        entry.running = false;

        if (entry.stopped) {
            Finish(entry);
            return;
        }
        if (!handle.done()) {
            // The step began a wait or awaited a child; the next round finds the new innermost
            // routine and normally returns, as its wait began in this frame.
            if (leaf->child || leaf->kind != WaitKind::Ready) continue;  // Ready() decides
            return;
        }
        if (leaf == top) {
            if (top->error) LogRoutineError(top->error);
            Finish(entry);
            return;
        }
        // A child ended: its parent goes on in this same frame.
        leaf->parent->child = nullptr;
        // Lets the parent pass Ready() without a frame check; its co_await then rethrows any error
        // of the child.
        leaf->parent->kind = WaitKind::Ready;
    }
}

void RoutineScheduler::Tick() {
    // Routines started during this pass are appended and had their first step already.
    // The vector may grow meanwhile, but entries are only erased below, so the object stays.
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        RoutineEntry* e = m_entries[i].get();
        if (!e->finished) Advance(*e, false);
    }
    if (m_dirty) {
        std::erase_if(m_entries, [](const auto& e) { return e->finished; });
        m_dirty = false;
    }
}

void RoutineScheduler::Clear() {
    // Destroying a frame runs the destructors of its locals, which might call back into the
    // scheduler, so the entries are walked in a separate list and marked as ended first.
    auto entries = std::move(m_entries);
    m_entries.clear();
    for (auto& e : entries) {
        e->stopped = true;
        e->finished = true;
        e->routine = Routine();
    }
}

}  // namespace OrlaxEngine::detail
