#pragma once
// Every process-wide holder of the engine and the shell back to the state of a new process. The test main
// calls it after every test, so a test may change what it needs and no test finds what another left.
namespace vorn::test {

void ResetProcessState();

}  // namespace vorn::test
