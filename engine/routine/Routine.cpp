/*
 * Passes control between parent and child routines by symmetric transfer, keeping the task's leaf
 * slot on the routine that runs.
 */
#include "engine/routine/Routine.h"

namespace engine {

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    p.finished = true;
    if (p.continuation) {
        if (p.taskLeaf) *p.taskLeaf = p.continuation;
        return p.continuation;
    }
    // A root routine has no parent, so control returns to whoever resumed it.
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    auto& child = h_.promise();
    child.continuation = parent;
    // Inherited, so children at any depth update the same slot.
    child.taskLeaf = parent.promise().taskLeaf;
    if (child.taskLeaf) *child.taskLeaf = h_;
    parent.promise().wait = {};
    parent.promise().wait.kind = WaitCondition::Kind::Child;
    return h_;
}

void Routine::await_resume() {
    if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
}

}  // namespace engine
