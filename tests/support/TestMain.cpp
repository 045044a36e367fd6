// The main of every test program: GoogleTest's, plus a fresh process state after each test, so that the
// tests of a program also pass when they all run in one process in any order (scripts/test-one-process).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/ProcessState.h"

namespace {

class ProcessStateReset : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override { vorn::test::ResetProcessState(); }
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new ProcessStateReset);
    return RUN_ALL_TESTS();
}
