#pragma once
// Runs the routines of every behaviour: each task is a root routine and the chain of child routines it is
// awaiting; only the innermost one waits, and it is resumed when its wait is over.
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace engine {

class Behaviour;

struct RoutineTask {
    Ref<Behaviour> owner;
    const Behaviour* ownerKey = nullptr;  // identity even after the owner is gone
    Routine::Handle root;
    Routine::Handle leaf;
    unsigned long long id = 0;
    bool cancelled = false;
    bool running = false;
};

class RoutineScheduler {
public:
    ~RoutineScheduler();
    // Runs the routine now up to its first wait; keeps it when it is not finished. Returns its id (0 for a
    // routine that ended at once).
    unsigned long long Start(Behaviour* owner, Routine routine);
    void Stop(const Behaviour* owner, unsigned long long id);
    void StopAll(const Behaviour* owner);
    // Resumes every routine whose wait is over; once per frame.
    void ResumeDue();
    // Resumes only the routines waiting on a completion token that now reads as done (whenever operations
    // may have ended: later in the frame, between frames). False when none was.
    bool ResumeCompleted();
    void Clear();
    size_t count() const { return tasks_.size(); }

private:
    bool Due(const WaitCondition& w) const;
    // Steps the tasks present now that `pick` selects, then drops the ended ones; false when none was picked.
    template <typename Pick>
    bool ResumeWhere(Pick pick);
    // Resumes the task's innermost routine; false when the task is over (finished, failed or cancelled).
    bool Step(RoutineTask& task);
    void Destroy(RoutineTask& task);

    std::vector<std::unique_ptr<RoutineTask>> tasks_;
    unsigned long long nextId_ = 1;
};

}  // namespace engine
