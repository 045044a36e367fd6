/*
 * Reads and changes the screen brightness through Java calls on the current activity. The system
 * value goes through the activity's content resolver and the settings class, the window's value
 * through a runnable on the UI thread. Each public function catches and logs its own exceptions,
 * so a caller learns of a failure only from the -1 of the reading function.
 */
#include "shell/ui/ScreenUtil.h"

#include <exception>
#include <string>

#include "engine/bridge/AndroidJavaClass.h"
#include "engine/bridge/AndroidJavaObject.h"
#include "engine/bridge/AndroidJavaRunnable.h"
#include "shell/common/Log.h"

namespace vorn {
namespace {

constexpr const char* kSettings = "android.provider.Settings$System";
constexpr const char* kBrightness = "screen_brightness";

engine::AndroidJavaObject Activity() {
    return engine::AndroidJavaClass(std::string(engine::kAndroidPlayerClass)).GetStaticObject("currentActivity");
}

engine::AndroidJavaObject Resolver(const engine::AndroidJavaObject& activity) {
    return engine::AndroidJavaObject(activity.Call<engine::JavaRef>("getContentResolver"));
}

// On the activity's UI thread: the window's brightness (0..1, or -1 to follow the system).
void SetWindowBrightness(const engine::AndroidJavaObject& activity, double value) {
    // The lambda holds copies of the activity and the value, because it may run after this
    // function has returned.
    activity.Call("runOnUiThread", engine::AndroidJavaRunnable::Make([activity, value] {
        // The runnable needs its own handler: when it runs later on the UI thread, the try blocks
        // of the public functions have already been left.
        try {
            const engine::AndroidJavaObject window(activity.Call<engine::JavaRef>("getWindow"));
            const engine::AndroidJavaObject lp(window.Call<engine::JavaRef>("getAttributes"));
            lp.Set("screenBrightness", value);
            // Setting the field only alters the attributes object; handing it back is what makes
            // the window apply it.
            window.Call("setAttributes", lp.ref());
        } catch (const std::exception& e) {
            Log::Exception(e);
        }
    }));
}

}  // namespace

int ScreenUtil::TryGetBrightness() {
    try {
        const engine::AndroidJavaObject activity = Activity();
        return engine::AndroidJavaClass(kSettings).CallStatic<std::int32_t>("getInt", Resolver(activity).ref(), kBrightness);
    } catch (const std::exception& e) {
        Log::Exception(e);
        return -1;
    }
}

void ScreenUtil::TrySetActivityBrightness(int brightness) {
    try {
        // Dividing by 255.0 keeps the fraction: 51 gives 0.2, where an integer division would give
        // 0.
        SetWindowBrightness(Activity(), brightness < 0 ? -1.0 : brightness / 255.0);
    } catch (const std::exception& e) {
        Log::Exception(e);
    }
}

void ScreenUtil::TrySetSystemBrightness(int brightness) {
    try {
        const engine::AndroidJavaObject activity = Activity();
        const engine::AndroidJavaClass settings(kSettings);
        if (settings.CallStatic<bool>("canWrite", activity.ref())) {
            settings.CallStatic<bool>("putInt", Resolver(activity).ref(), kBrightness, brightness);
            // A brightness set earlier on the window would keep overriding the system value just
            // written, so the window is told to follow the system.
            SetWindowBrightness(activity, -1);
            return;
        }
        // Writing system settings is a special permission from API level 23 on: the user grants it on a
        // system screen.
        if (engine::AndroidJavaClass("android.os.Build$VERSION").GetStatic<std::int32_t>("SDK_INT") <= 22) return;
        const engine::JavaRef uri = engine::AndroidJavaClass("android.net.Uri")
                                        .CallStatic<engine::JavaRef>("parse", "package:" + activity.Call<std::string>("getPackageName"));
        const auto intent = engine::AndroidJavaObject::New("android.content.Intent",
                                                           "android.settings.action.MANAGE_WRITE_SETTINGS", uri);
        // The requested brightness is not kept on this path, so it has to be set again once the
        // user has granted the permission.
        activity.Call("startActivity", intent.ref());
    } catch (const std::exception& e) {
        Log::Exception(e);
    }
}

}  // namespace vorn
