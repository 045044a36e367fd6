#include "engine/routine/Routine.h"

#include "engine/routine/RoutineScheduler.h"

namespace engine {

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    p.finished = true;
    if (p.continuation) {
        if (p.task) p.task->leaf = p.continuation;
        return p.continuation;
    }
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    auto& child = h_.promise();
    child.continuation = parent;
    child.task = parent.promise().task;
    if (child.task) child.task->leaf = h_;
    parent.promise().wait = {};
    parent.promise().wait.kind = WaitCondition::Kind::Child;
    return h_;
}

void Routine::await_resume() {
    if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
}

}  // namespace engine
