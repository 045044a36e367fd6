#pragma once
// The end of an asynchronous operation, shared by the operation and whoever waits for it. A routine that
// awaits the operation keeps this token, not the operation, so the operation may be disposed, replaced or
// destroyed while the routine waits: the token then reads as done and the routine goes on.
#include <memory>

namespace engine {

class Completion {
public:
    bool done() const { return done_; }
    void MarkDone() { done_ = true; }

private:
    bool done_ = false;
};

using CompletionToken = std::shared_ptr<const Completion>;

}  // namespace engine
