/*
 * Runs the wrapped function for an argument-free "run"; any other call gets the base class's
 * NoSuchMethodError.
 */
#include "engine/bridge/AndroidJavaRunnable.h"

namespace engine {

JavaValue AndroidJavaRunnable::Call(std::string_view method, const JavaArgs& args) {
    if (method != "run" || !args.empty()) return JavaObjectImpl::Call(method, args);
    if (run_) run_();
    return {};
}

}  // namespace engine
