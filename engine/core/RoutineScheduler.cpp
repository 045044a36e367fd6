/*
 * Runs coroutines in steps on behalf of owning behaviours. Start runs a routine to its first wait,
 * and later passes through ResumeWhere resume the tasks whose wait is over, by way of Step. Each
 * task keeps a root handle, which owns the frame, and a leaf handle, which is the one resumed.
 * Ending a task only marks it cancelled where its frame may be executing; the sweep after a pass
 * destroys the frame and drops the task.
 */
#include "engine/core/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"

namespace engine {

namespace detail {
double GameTimeNow() { return Time::timeAsDouble(); }
double RealTimeNow() { return Time::realtimeSinceStartupAsDouble(); }
long long FrameNow() { return Time::frameCount(); }
}  // namespace detail

RoutineScheduler::~RoutineScheduler() { Clear(); }

unsigned long long RoutineScheduler::Start(Behaviour* owner, Routine routine) {
    if (!routine.valid() || routine.done()) return 0;
    auto task = std::make_unique<RoutineTask>();
    task->id = nextId_++;
    task->owner = owner;
    // Stop and StopAll compare this plain pointer and do not dereference it.
    task->ownerKey = owner;
    task->root = routine.release();
    task->leaf = task->root;
    // The promise holds the address of the task's leaf, so the task must not move. Holding tasks
    // by unique_ptr keeps that address valid when tasks_ grows.
    task->root.promise().taskLeaf = &task->leaf;
    RoutineTask& t = *task;
    tasks_.push_back(std::move(task));
    // Runs at once up to the first wait, like the engine's StartCoroutine.
    const unsigned long long id = t.id;
    // A routine that ends in its first step returns 0, like one that never started. Its task stays
    // listed for the next sweep, because Start may be called during a pass, where erasing would
    // shift the indexes.
    if (!Step(t)) {
        t.cancelled = true;
        return 0;
    }
    return id;
}

void RoutineScheduler::Stop(const Behaviour* owner, unsigned long long id) {
    for (auto& t : tasks_) {
        if (t->id != id || t->ownerKey != owner || t->cancelled) continue;
        t->cancelled = true;
        // A coroutine cannot be destroyed while it executes, as when it stops itself. In that case
        // the mark makes Step return false and the sweep frees it.
        if (!t->running) Destroy(*t);
    }
}

void RoutineScheduler::StopAll(const Behaviour* owner) {
    for (auto& t : tasks_) {
        if (t->ownerKey != owner || t->cancelled) continue;
        t->cancelled = true;
        if (!t->running) Destroy(*t);
    }
}

bool RoutineScheduler::Due(const WaitCondition& w) const {
    using K = WaitCondition::Kind;
    switch (w.kind) {
        case K::None: return true;
        // A wait recorded in frame 10 is due from frame 11 on.
        case K::NextFrame: return Time::frameCount() > w.frame;
        // The epsilon keeps rounding in the summed time from delaying a wait by another frame.
        case K::GameTime: return Time::timeAsDouble() + detail::kTimeEpsilon >= w.until;
        case K::RealTime: return Time::realtimeSinceStartupAsDouble() + detail::kTimeEpsilon >= w.until;
        case K::Predicate: return w.predicate && w.predicate();
        case K::Completion: return !w.token || w.token->done();
        case K::Child: return false;  // the child is the leaf; the parent resumes when it ends
    }
    return false;
}

// Returns whether the task should live on: a wait that is not yet due gives true, while a
// finished, failed, cancelled or ownerless routine gives false.
bool RoutineScheduler::Step(RoutineTask& task) {
    if (task.cancelled || !task.root) return false;
    if (!task.owner) return false;  // the owner is gone: its routines end with it
    auto leaf = task.leaf;
    bool due = false;
    try {
        due = Due(leaf.promise().wait);
    } catch (...) {
        Debug::LogException(std::current_exception(), "WaitUntil predicate");
        return false;
    }
    if (!due) return true;
    // Cleared before resuming, because the routine sets its next wait while it runs; clearing
    // afterwards would erase that one.
    leaf.promise().wait = {};
    task.running = true;
    leaf.resume();
    task.running = false;
    auto& root = task.root.promise();
    if (root.finished) {
        if (root.error) {
            std::string where = "routine";
            if (auto* b = task.owner.get()) {
                where = "routine of " + b->typeName();
                if (b->gameObject()) where += " on '" + b->gameObject()->name() + "'";
            }
            Debug::LogException(root.error, where);
        }
        return false;
    }
    // The routine may have been stopped by its own code during the resume.
    return !task.cancelled;
}

template <typename Pick>
bool RoutineScheduler::ResumeWhere(Pick pick) {
    // Routines started meanwhile have run up to their first wait already; they wait for the next pass.
    bool any = false;
    // The count is taken first, so tasks appended during the pass are left out.
    const size_t n = tasks_.size();
    for (size_t i = 0; i < n && i < tasks_.size(); ++i) {
        auto& t = *tasks_[i];
        if (t.cancelled || !pick(t)) continue;
        any = true;
        if (!Step(t)) t.cancelled = true;
    }
    for (auto& t : tasks_)
        if (t->cancelled) Destroy(*t);
    // Destroy refuses a running task and leaves its root set, so a pass nested inside a routine
    // does not erase the task that is executing.
    std::erase_if(tasks_, [](const std::unique_ptr<RoutineTask>& t) { return !t->root; });
    return any;
}

void RoutineScheduler::ResumeDue() {
    ResumeWhere([](const RoutineTask&) { return true; });
}

// Resumes only tasks waiting on a completed token, and tells the caller whether there were any, so
// it can repeat until nothing is left. Tasks whose owner is gone are left for ResumeDue to end.
bool RoutineScheduler::ResumeCompleted() {
    return ResumeWhere([](const RoutineTask& t) {
        if (!t.leaf || !t.owner) return false;
        const WaitCondition& w = t.leaf.promise().wait;
        return w.kind == WaitCondition::Kind::Completion && (!w.token || w.token->done());
    });
}

void RoutineScheduler::Destroy(RoutineTask& task) {
    if (task.running || !task.root) return;
    // Destroying the root frame destroys the awaited child routines it holds too.
    task.root.destroy();
    // An empty root marks the task for erasing and turns a second Destroy into a no-op.
    task.root = {};
    task.leaf = {};
}

void RoutineScheduler::Clear() {
    for (auto& t : tasks_) {
        t->cancelled = true;
        // Destroy skips running tasks, so the flag is cleared to free every frame. Clear must
        // therefore not be called from inside a routine.
        t->running = false;
        Destroy(*t);
    }
    tasks_.clear();
}

}  // namespace engine
