// The mini-game host for the scripts: LuaCallCSharpUtil's host entries, WXAudioUtil and InputsWX.
// Callbacks of battery and brightness get -1 when the host cannot tell.
#include <string>

#include "engine/lua/LuaCallback.h"
#include "engine/lua/LuaClass.h"
#include "shell/host/LuaCallCSharpUtil.h"
#include "shell/host/binding/LuaApi.h"
#include "shell/platform/InputsWX.h"
#include "shell/platform/MiniGameHostCalls.h"
#include "shell/platform/WXAudioUtil.h"

namespace vorn {
namespace {

using NumberBack = engine::LuaCallback<void(double)>;
using TextBack = engine::LuaCallback<void(std::string)>;

// Wraps a script function that takes a number. Without one it returns an empty std::function,
// which tests as false, so the host side can tell that no result is wanted.
std::function<void(double)> FromScript(NumberBack back) {
    if (!back.Bound()) return {};
    // The script function is moved into the lambda, which keeps it alive until the host drops the
    // callback, even if the answer comes after the script call has returned.
    return [back = std::move(back)](double v) { back(v); };
}

// The text counterpart, chosen by the type of the argument. An empty result is also what clears a
// callback in the InputsWX setters below.
std::function<void(const std::string&)> FromScript(TextBack back) {
    if (!back.Bound()) return {};
    // The text arrives by reference and is copied for the script call, because TextBack takes its
    // string by value.
    return [back = std::move(back)](const std::string& v) { back(v); };
}

}  // namespace

void BindMiniGameHost(engine::LuaEnv& env) {
    using H = MiniGameHostCalls;
    using Info = engine::HostSystemInfo;
    // A plain record of fields, without methods or a base. The quoted names are what scripts read,
    // so their spelling counts, capitals included, as in SDKVersion.
    engine::LuaClass<Info>(env, "HostSystemInfo")
        .ValueType()
        .Field("brand", &Info::brand)
        .Field("model", &Info::model)
        .Field("platform", &Info::platform)
        .Field("system", &Info::system)
        .Field("version", &Info::version)
        .Field("SDKVersion", &Info::SDKVersion)
        .Field("language", &Info::language)
        .Field("screenWidth", &Info::screenWidth)
        .Field("screenHeight", &Info::screenHeight)
        .Field("windowWidth", &Info::windowWidth)
        .Field("windowHeight", &Info::windowHeight)
        .Field("pixelRatio", &Info::pixelRatio)
        .Field("benchmarkLevel", &Info::benchmarkLevel)
        .Field("statusBarHeight", &Info::statusBarHeight);
    // Joins the class bound by BindLuaCallCSharpUtil (the same table).
    engine::LuaClass<LuaCallCSharpUtil>(env, "LuaCallCSharpUtil")
        .Static("WriteFileAsync", &H::WriteFileAsync)
        .Static("CleanAllFileCache", &H::CleanAllFileCache)
        .Static("GetSystemInfo", &H::GetSystemInfo)
        .Static("GetBatteryInfo", [](NumberBack back) { H::GetBatteryInfo(FromScript(std::move(back))); })
        .Static("GetScreenBrightness", [](NumberBack back) { H::GetScreenBrightness(FromScript(std::move(back))); })
        .Static("SetScreenBrightness", &H::SetScreenBrightness)
        .Static("SetClipboardData", &H::SetClipboardData);
    // Static entries only, so scripts call them on the class and hold no audio object.
    engine::LuaClass<WXAudioUtil>(env, "WXAudioUtil")
        .Static("PreloadAudios", &WXAudioUtil::PreloadAudios)
        .Static("StopOthersAndPlay", &WXAudioUtil::StopOthersAndPlay)
        .Static("Stop", &WXAudioUtil::Stop)
        .Static("Destroy", &WXAudioUtil::Destroy)
        .Static("Play", &WXAudioUtil::Play);
    // The three On methods are called on an instance, while the SetOn methods store what it calls
    // back. Setters are used because a Lua function must first pass through FromScript to become a
    // std::function. Each event holds one callback, so setting another replaces the earlier one.
    engine::LuaClass<InputsWX>(env, "InputsWX")
        .Method("OnValueChanged", &InputsWX::OnValueChanged)
        .Method("OnConfirm", &InputsWX::OnConfirm)
        .Method("OnComplete", &InputsWX::OnComplete)
        // The callbacks are set with these (a Lua function, or nil to drop it).
        .Method("SetOnValueChanged", [](InputsWX& self, TextBack back) { self.onValueChanged = FromScript(std::move(back)); })
        .Method("SetOnConfirm", [](InputsWX& self, TextBack back) { self.onConfirm = FromScript(std::move(back)); })
        .Method("SetOnComplete", [](InputsWX& self, TextBack back) { self.onComplete = FromScript(std::move(back)); });
}

}  // namespace vorn
