/*
 * Forwards SDK calls to one client object, built by a factory looked up by target name. The
 * factory table, the chosen name and the flag that a client was made share one mutex. A target
 * must be registered and chosen before the first ZephSDKClient is constructed, because the
 * constructor closes the choice.
 */
#include "shell/sdk/facade/ZephSDKClient.h"

#include <map>
#include <mutex>

#include "engine/log/Debug.h"
#include "shell/sdk/facade/ZephSDKClientAndroid.h"
#include "shell/sdk/facade/ZephSDKClientEditor.h"

namespace ZephSDK {
namespace {

struct Targets {
    std::mutex lock;
    std::map<std::string, ZephSDKClient::Factory, std::less<>> factories{
        {"android", [] { return std::unique_ptr<ZephClient>(std::make_unique<ZephSDKClientAndroid>()); }},
        {"editor", [] { return std::unique_ptr<ZephClient>(std::make_unique<ZephSDKClientEditor>()); }},
    };
    std::string chosen = "android";
    bool made = false;
};

// Built on first use, so a registration run from another file's static initialiser finds the table
// ready.
Targets& State() {
    static Targets t;
    return t;
}

}  // namespace

void ZephSDKClient::RegisterTarget(std::string name, Factory factory) {
    auto& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    s.factories[std::move(name)] = std::move(factory);
}

bool ZephSDKClient::HasTarget(std::string_view name) {
    auto& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.factories.find(name) != s.factories.end();
}

bool ZephSDKClient::UseTarget(std::string_view name) {
    auto& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.made || s.factories.find(name) == s.factories.end()) return false;
    s.chosen = std::string(name);
    return true;
}

std::string ZephSDKClient::Target() {
    auto& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.chosen;
}

ZephSDKClient::ZephSDKClient() {
    Factory factory;
    {
        auto& s = State();
        std::lock_guard<std::mutex> guard(s.lock);
        // Set before the factory runs, so the choice stays closed even if the factory throws.
        s.made = true;
        factory = s.factories.at(s.chosen);
    }
    // Runs outside the lock: a factory that called HasTarget or Target would otherwise block on
    // the mutex its own thread holds.
    _target = factory();
}

ZephText ZephSDKClient::invoke(std::string_view apiName, const ZephText& jsonStr) {
    return _target->invoke(apiName, jsonStr);
}

ZephText ZephSDKClient::invokeWithParam(std::string_view apiName, const ZephParam& param) {
    return _target->invokeWithParam(apiName, param);
}

bool ZephSDKClient::isSupport(std::string_view apiName) { return _target->isSupport(apiName); }

bool ZephSDKClient::setCallbackDefault(std::string_view callbackFuncName, std::string_view callbackObjectName) {
    return _target->setCallbackDefault(callbackFuncName, callbackObjectName);
}

void ZephSDKClient::setInvoker(ZephInvoker* invoker) {
    // A target without the receiver interface, such as the Android client, is skipped silently.
    if (auto* receiver = dynamic_cast<ZephInvokerReceiver*>(_target.get())) receiver->setInvoker(invoker);
}

}  // namespace ZephSDK
