#pragma once
// The Android platform as the shell meets it, standing in for the device: the engine's Android player
// class (whose "currentActivity" is the activity stand-in) and the publisher's Java SDK class
// "com.korb.zephsdk.vorn.sdk.ZephSDKVorn". Both register with the Java bridge when the program starts;
// their answers come from the scenario (settings key sdk.android_scenario, else the built-in one).
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/bridge/JavaValue.h"
#include "hosts/android/AndroidScenario.h"

namespace vorn::hosts {

struct JavaCall {
    std::string method;
    std::vector<std::string> args;  // text of each argument ("null" for null)
};

class AndroidHost {
public:
    static constexpr std::string_view SDK_CLASS = "com.korb.zephsdk.vorn.sdk.ZephSDKVorn";

    static AndroidHost& Get();

    // Registers both classes with the Java bridge (again, after a test unregistered them).
    void Install();
    // Back to the built-in scenario, no calls recorded, no callback receiver; the settings' scenario file
    // is read again on the next call.
    void Reset();
    bool LoadScenarioText(std::string_view text, std::string& error);
    bool LoadScenarioFile(const std::string& path, std::string& error);
    AndroidScenario& scenario();

    std::vector<JavaCall> SdkCalls() const;
    std::vector<JavaCall> ActivityCalls() const;

    // The publisher SDK's static methods.
    engine::JavaValue SdkCall(std::string_view method, const engine::JavaArgs& args);
    // The activity's instance methods: any name is taken and recorded.
    engine::JavaValue ActivityCall(std::string_view method, const engine::JavaArgs& args);
    // The activity sends a text message to the boot object's "AndroidBackLua".
    void SendToLua(std::string_view text, int delayFrames = 0);

private:
    AndroidHost();
    void EnsureScenario();
    std::string Answer(std::string_view api, const ApiAnswer& a, const std::string& id, bool keep) const;

    mutable std::mutex lock_;
    AndroidScenario scenario_;
    bool settingsRead_ = false;
    std::vector<JavaCall> sdkCalls_;
    std::vector<JavaCall> activityCalls_;
    std::string callbackObject_;
    std::string callbackFunc_;
    std::map<std::string, std::string, std::less<>> lastIds_;  // API name -> id of its latest call
};

}  // namespace vorn::hosts
