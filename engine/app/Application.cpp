/*
 * Holds the one set of application facts, fills it from the settings, and answers questions about
 * the running Player. LoadFromSettings mostly passes a fact's current value as the default. The
 * two parsers turn setting text into enum values and report whether the text was known.
 */
#include "engine/app/Application.h"

#include "engine/app/Player.h"
#include "engine/core/Screen.h"
#include "engine/core/Settings.h"

namespace engine {

// Built on the first call and shared by every later one, so a change made through the reference is
// seen everywhere.
ApplicationFacts& Application::facts() {
    static ApplicationFacts f;
    return f;
}

// Matches exact, case-sensitive names, with "WebGL" as a second spelling of "WebGLPlayer". On
// unknown text it returns false and leaves out untouched.
bool ParseRuntimePlatform(const std::string& text, RuntimePlatform& out) {
    if (text == "Android") out = RuntimePlatform::Android;
    else if (text == "WebGLPlayer" || text == "WebGL") out = RuntimePlatform::WebGLPlayer;
    else if (text == "LinuxPlayer") out = RuntimePlatform::LinuxPlayer;
    else if (text == "LinuxEditor") out = RuntimePlatform::LinuxEditor;
    else if (text == "WindowsEditor") out = RuntimePlatform::WindowsEditor;
    else if (text == "WindowsPlayer") out = RuntimePlatform::WindowsPlayer;
    else return false;
    return true;
}

bool ParseReachability(const std::string& text, NetworkReachability& out) {
    if (text == "none") out = NetworkReachability::NotReachable;
    else if (text == "carrier") out = NetworkReachability::ReachableViaCarrierDataNetwork;
    else if (text == "wifi") out = NetworkReachability::ReachableViaLocalAreaNetwork;
    else return false;
    return true;
}

void Application::LoadFromSettings() {
    const auto& s = Settings::Current();
    auto& f = facts();
    // The result is ignored, so an unknown name keeps the platform already set.
    ParseRuntimePlatform(s.GetString("app.platform", "Android"), f.platform);
    // Must follow the parse, as it is derived from the platform: "LinuxEditor" gives true,
    // "Android" false. Changing the platform later does not update it.
    f.isEditor = f.platform == RuntimePlatform::LinuxEditor || f.platform == RuntimePlatform::WindowsEditor;
    f.version = s.GetString("app.version", f.version);
    f.identifier = s.GetString("app.identifier", f.identifier);
    f.systemLanguage = s.GetString("app.system_language", f.systemLanguage);
    f.deviceModel = s.GetString("app.device_model", f.deviceModel);
    f.operatingSystem = s.GetString("app.operating_system", f.operatingSystem);
    ParseReachability(s.GetString("app.internet_reachability", "wifi"), f.internetReachability);
    f.targetFrameRate = static_cast<int>(s.GetInt("app.target_fps", f.targetFrameRate));
    Screen::SetSize(static_cast<int>(s.GetInt("app.screen_width", Screen::width())),
                    static_cast<int>(s.GetInt("app.screen_height", Screen::height())));
}

bool Application::isPlaying() { return Player::current() != nullptr; }

std::string Application::streamingAssetsPath() { return "jar:file://" + facts().packagePath + "!/assets"; }

// Does nothing when there is no current Player.
void Application::Quit() {
    if (auto* p = Player::current()) p->Quit();
}

}  // namespace engine
