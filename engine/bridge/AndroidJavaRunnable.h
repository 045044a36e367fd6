#pragma once
// A java.lang.Runnable made from engine code, for Java calls that take one (runOnUiThread). The Java side
// calls its "run".
#include <functional>
#include <memory>

#include "engine/bridge/JavaValue.h"

namespace engine {

class AndroidJavaRunnable final : public JavaObjectImpl {
public:
    explicit AndroidJavaRunnable(std::function<void()> run) : run_(std::move(run)) {}
    std::string className() const override { return "java.lang.Runnable"; }
    JavaValue Call(std::string_view method, const JavaArgs& args) override;

    static JavaRef Make(std::function<void()> run) { return JavaRef{std::make_shared<AndroidJavaRunnable>(std::move(run))}; }

private:
    std::function<void()> run_;
};

}  // namespace engine
