// Behaviour's routine operations, kept beside the scheduler they drive.
#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/routine/Routine.h"
#include "engine/core/RoutineScheduler.h"

namespace engine {

Behaviour::RoutineId Behaviour::StartRoutine(Routine routine) {
    return World::Get().routines().Start(this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineId id) { World::Get().routines().Stop(this, id); }

void Behaviour::StopAllRoutines() { World::Get().routines().StopAll(this); }

namespace {
// fn is taken by value so that the coroutine frame owns it; a reference would dangle, because
// Invoke returns while the wait is still pending.
Routine InvokeLater(std::function<void()> fn, float seconds) {
    co_await WaitForSeconds(seconds);
    fn();
}
}  // namespace

// The delayed call is an ordinary routine of this component, so StopAllRoutines cancels it as
// well.
void Behaviour::Invoke(std::function<void()> fn, float seconds) { StartRoutine(InvokeLater(std::move(fn), seconds)); }

}  // namespace engine
