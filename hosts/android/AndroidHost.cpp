/*
 * Takes the Java calls made to the activity and to the SDK class, records them as text and answers
 * them from the scenario. The registered class objects only forward to the one AndroidHost. An
 * invoke can return a value directly and also send messages, but messages need a receiver, so
 * setCallbackDefault has to come first. SDK calls are handled wholly under lock_, while activity
 * calls release it before any runnable is started.
 */
#include "hosts/android/AndroidHost.h"

#include "hosts/android/AndroidDisplay.h"

#include <nlohmann/json.hpp>

#include "engine/core/Settings.h"
#include "engine/bridge/AndroidJavaClass.h"
#include "engine/bridge/AndroidJavaException.h"
#include "engine/bridge/JavaRegistry.h"
#include "engine/bridge/SendMessage.h"
#include "engine/log/Debug.h"

namespace vorn::hosts {
namespace {

using Json = nlohmann::ordered_json;

class VornActivity : public engine::JavaObjectImpl {
public:
    std::string className() const override { return "com.vorn.engine.VornActivity"; }
    engine::JavaValue Call(std::string_view method, const engine::JavaArgs& args) override {
        return AndroidHost::Get().ActivityCall(method, args);
    }
};

class VornPlayerClass : public engine::JavaClassImpl {
public:
    engine::JavaValue GetStatic(std::string_view className, std::string_view field) override {
        if (field == "currentActivity") return engine::JavaRef{activity_};
        return JavaClassImpl::GetStatic(className, field);
    }

private:
    // Made once, so each read of currentActivity refers to the same activity object.
    std::shared_ptr<VornActivity> activity_ = std::make_shared<VornActivity>();
};

class ZephSDKVornClass : public engine::JavaClassImpl {
public:
    engine::JavaValue CallStatic(std::string_view, std::string_view method, const engine::JavaArgs& args) override {
        return AndroidHost::Get().SdkCall(method, args);
    }
};

// A missing argument reads as "null", so it looks the same as the text "null".
std::string ArgText(const engine::JavaArgs& args, std::size_t i) {
    return i < args.size() ? engine::JavaValueText(args[i]) : "null";
}

// Keeps text and not the values themselves, so a record does not hold Java objects alive.
JavaCall Record(std::string_view method, const engine::JavaArgs& args) {
    JavaCall call{std::string(method), {}};
    for (const auto& a : args) call.args.push_back(engine::JavaValueText(a));
    return call;
}

// Registered when the program starts, so the Android build finds its platform without set-up.
[[maybe_unused]] const bool installed = (AndroidHost::Get().Install(), true);

}  // namespace

// A local static, because the initializer of `installed` calls this during program start and needs
// a finished host.
AndroidHost& AndroidHost::Get() {
    static AndroidHost host;
    return host;
}

AndroidHost::AndroidHost() : scenario_(AndroidScenario::Defaults()) {}

void AndroidHost::Install() {
    engine::JavaRegistry::Register(std::string(engine::kAndroidPlayerClass), std::make_shared<VornPlayerClass>());
    engine::JavaRegistry::Register(std::string(SDK_CLASS), std::make_shared<ZephSDKVornClass>());
    AndroidDisplay::Install();
}

// Clears only what the host and AndroidDisplay hold: the classes stay registered, and messages
// already given to SendMessage are not taken back.
void AndroidHost::Reset() {
    std::lock_guard<std::mutex> guard(lock_);
    scenario_ = AndroidScenario::Defaults();
    settingsRead_ = false;
    sdkCalls_.clear();
    activityCalls_.clear();
    callbackObject_.clear();
    callbackFunc_.clear();
    lastIds_.clear();
    AndroidDisplay::Reset();
}

bool AndroidHost::LoadScenarioText(std::string_view text, std::string& error) {
    std::lock_guard<std::mutex> guard(lock_);
    // Set even if the load fails, so the settings' file cannot be laid over a scenario chosen by
    // hand. The text is merged into the current scenario; call Reset first to start from the
    // built-in one.
    settingsRead_ = true;
    return scenario_.LoadText(text, error);
}

bool AndroidHost::LoadScenarioFile(const std::string& path, std::string& error) {
    std::lock_guard<std::mutex> guard(lock_);
    settingsRead_ = true;
    return scenario_.LoadFile(path, error);
}

AndroidScenario& AndroidHost::scenario() { return scenario_; }

std::vector<JavaCall> AndroidHost::SdkCalls() const {
    std::lock_guard<std::mutex> guard(lock_);
    return sdkCalls_;
}

std::vector<JavaCall> AndroidHost::ActivityCalls() const {
    std::lock_guard<std::mutex> guard(lock_);
    return activityCalls_;
}

// The caller must hold lock_. The flag goes up before the load, so an unreadable file is logged
// once and not on every call; the scenario then stays as it was.
void AndroidHost::EnsureScenario() {
    if (settingsRead_) return;
    settingsRead_ = true;
    const std::string path = engine::Settings::Current().GetString("sdk.android_scenario");
    if (path.empty()) return;
    std::string error;
    if (!scenario_.LoadFile(path, error)) engine::Debug::LogError("android host: scenario " + path + ": " + error);
}

std::string AndroidHost::Answer(std::string_view api, const ApiAnswer& a, const std::string& id, bool keep) const {
    Json out = Json::object();
    out["code"] = a.code;
    if (a.msg) out["msg"] = *a.msg;
    // The stored text is parsed back so that it nests as a value: {"uid":"1"} arrives as an object
    // and not as an escaped string.
    if (a.data) out["data"] = Json::parse(*a.data, nullptr, false);
    out["_id_"] = id;
    // Written as text and not as a boolean, the same form SdkCall accepts from the caller.
    if (keep) out["_keep_"] = "true";
    out["_api_"] = std::string(api);
    // With the library's default handler, dump would throw on an API name that is not valid UTF-8;
    // here the bad bytes are replaced.
    return out.dump(-1, ' ', false, Json::error_handler_t::replace);
}

engine::JavaValue AndroidHost::SdkCall(std::string_view method, const engine::JavaArgs& args) {
    std::lock_guard<std::mutex> guard(lock_);
    EnsureScenario();
    // Recorded before any check, so calls that end in an exception appear in SdkCalls() too.
    sdkCalls_.push_back(Record(method, args));
    // Argument 0 is the API name for isSupport and invoke, but the callback's function name for
    // setCallbackDefault.
    const std::string api = ArgText(args, 0);
    if (method == "setCallbackDefault") {
        if (args.size() != 2) throw engine::AndroidJavaException("java.lang.NoSuchMethodError: setCallbackDefault");
        callbackFunc_ = api;
        callbackObject_ = ArgText(args, 1);
        return true;
    }
    if (method == "isSupport") {
        const ApiAnswer& a = scenario_.For(api);
        if (a.throwText) throw engine::AndroidJavaException(*a.throwText);
        return scenario_.Has(api) && a.support;
    }
    if (method != "invoke" || args.size() != 2)
        throw engine::AndroidJavaException("java.lang.NoSuchMethodError: " + std::string(method));

    const ApiAnswer& a = scenario_.For(api);
    // A scripted exception leaves before the id is stored and before any message is sent.
    if (a.throwText) throw engine::AndroidJavaException(*a.throwText);
    Json params = Json::object();
    if (auto* text = std::get_if<std::string>(&args[1])) {
        params = Json::parse(*text, nullptr, false);
        // Broken JSON, or JSON that is no object, counts as no parameters. The id is then empty
        // and this API sends no answer of its own, though a result is still returned.
        if (!params.is_object()) params = Json::object();
    }
    std::string id;
    if (auto it = params.find("_id_"); it != params.end() && it->is_string()) id = it->get<std::string>();
    std::string keepText;
    if (auto it = params.find("_keep_"); it != params.end() && it->is_string()) keepText = it->get<std::string>();
    // A keep set in the scenario wins; otherwise the caller's own "_keep_" decides.
    const bool keep = a.keep.value_or(keepText == "true");

    // Stored before the notify step, so an API that notifies itself finds the id of this very
    // call.
    if (!id.empty()) lastIds_[api] = id;
    if (!callbackObject_.empty()) {
        // The delay is also the spacing: delay 3 with repeat 2 sends at 3 and 6, and delay 0 sends
        // them all at 0.
        for (int i = 0; i < a.repeat && !id.empty(); ++i)
            engine::SendMessage(callbackObject_, callbackFunc_, Answer(api, a, id, keep), a.delay + i * a.delay);
        if (!a.notify.empty()) {
            // Reaches the listener of another API under the id of its latest call: login sends its
            // own code and data under the id given to setCallbackLoginState. If that API never
            // came with an id, nothing is sent.
            if (auto it = lastIds_.find(a.notify); it != lastIds_.end())
                engine::SendMessage(callbackObject_, callbackFunc_, Answer(a.notify, a, it->second, true), a.delay);
        }
    }
    if (a.result) return *a.result;
    return engine::JavaValue{};
}

engine::JavaValue AndroidHost::ActivityCall(std::string_view method, const engine::JavaArgs& args) {
    std::optional<std::string> reply;
    int delay = 0;
    {
        std::lock_guard<std::mutex> guard(lock_);
        EnsureScenario();
        activityCalls_.push_back(Record(method, args));
        if (const ActivityReply* r = scenario_.Reply(method)) {
            if (r->throwText) throw engine::AndroidJavaException(*r->throwText);
            // Copied out because r points into scenario_, which may change once the lock is
            // released.
            reply = r->reply;
            delay = r->delay;
        }
    }
    // The scripted message does not replace the method's return value, which still comes from
    // AndroidDisplay below.
    if (reply) SendToLua(*reply, delay);
    // Outside the lock: a runnable given to runOnUiThread may call the activity again.
    if (auto answer = AndroidDisplay::ActivityCall(method, args)) return *answer;
    return engine::JavaValue{};
}

// Goes to the boot object from the settings, not to the receiver named by setCallbackDefault.
void AndroidHost::SendToLua(std::string_view text, int delayFrames) {
    const std::string boot = engine::Settings::Current().GetString("sdk.android_boot_object", "UpdateWork");
    engine::SendMessage(boot, "AndroidBackLua", text, delayFrames);
}

}  // namespace vorn::hosts
