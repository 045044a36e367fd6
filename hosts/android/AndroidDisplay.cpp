/*
 * Answers the Java calls that read and change screen brightness, ask for the API level and open
 * other screens, with no device behind them. Install gives the bridge one class object per Java
 * class name, while ActivityCall serves the activity's own methods. All of them work on the single
 * AndroidDisplayState behind state(), so what one Java object writes, a newly made one reads back.
 */
#include "hosts/android/AndroidDisplay.h"

#include <memory>

#include "engine/bridge/AndroidJavaException.h"
#include "engine/bridge/JavaRegistry.h"

namespace vorn::hosts {
namespace {

using engine::JavaArgs;
using engine::JavaRef;
using engine::JavaValue;

// An object with a class name and nothing more; fields and calls fall to the JavaObjectImpl base.
// It serves as the content resolver, which callers only pass along.
class Plain final : public engine::JavaObjectImpl {
public:
    explicit Plain(std::string name) : name_(std::move(name)) {}
    std::string className() const override { return name_; }

private:
    std::string name_;
};

// A detached copy of the window's attributes. Setting the field changes this copy alone; the
// shared state follows only when the object is handed to Window's setAttributes.
class LayoutParams final : public engine::JavaObjectImpl {
public:
    double screenBrightness = -1;
    std::string className() const override { return "android.view.WindowManager$LayoutParams"; }
    JavaValue Get(std::string_view field) override {
        if (field == "screenBrightness") return screenBrightness;
        return JavaObjectImpl::Get(field);
    }
    void Set(std::string_view field, const JavaValue& value) override {
        if (field != "screenBrightness") return JavaObjectImpl::Set(field, value);
        // The value must be held as a double. An int32 1 is refused with the exception below,
        // while 1.0 is taken; the range is not checked.
        if (const double* d = std::get_if<double>(&value)) screenBrightness = *d;
        else throw engine::AndroidJavaException("java.lang.IllegalArgumentException: screenBrightness is a float");
    }
};

// Keeps no brightness of its own, so getWindow can make a new Window each time and they all still
// agree.
class Window final : public engine::JavaObjectImpl {
public:
    std::string className() const override { return "android.view.Window"; }
    JavaValue Call(std::string_view method, const JavaArgs& args) override {
        if (method == "getAttributes") {
            auto lp = std::make_shared<LayoutParams>();
            lp->screenBrightness = AndroidDisplay::state().windowBrightness;
            return JavaRef{lp};
        }
        if (method == "setAttributes" && args.size() == 1) {
            // A value that is no object, an empty reference and an object of another class all end
            // as a null lp, and the exception leaves the stored brightness as it was.
            const auto* ref = std::get_if<JavaRef>(&args[0]);
            const auto* lp = ref ? dynamic_cast<LayoutParams*>(ref->impl.get()) : nullptr;
            if (!lp) throw engine::AndroidJavaException("java.lang.IllegalArgumentException: not layout parameters");
            AndroidDisplay::state().windowBrightness = lp->screenBrightness;
            return {};
        }
        return JavaObjectImpl::Call(method, args);
    }
};

class Intent final : public engine::JavaObjectImpl {
public:
    Intent(std::string action, std::string data) : action(std::move(action)), data(std::move(data)) {}
    std::string className() const override { return "android.content.Intent"; }
    std::string action, data;
};

class Uri final : public engine::JavaObjectImpl {
public:
    explicit Uri(std::string text) : text(std::move(text)) {}
    std::string className() const override { return "android.net.Uri"; }
    std::string text;
};

// Gives null for a missing argument, a value that is no object, an empty reference or an object of
// another class, so one test by the caller covers them all.
template <typename T>
T* ArgAs(const JavaArgs& args, std::size_t i) {
    const auto* ref = i < args.size() ? std::get_if<JavaRef>(&args[i]) : nullptr;
    return ref ? dynamic_cast<T*>(ref->impl.get()) : nullptr;
}

// Missing and non-text arguments both read as empty text; numbers are not converted.
std::string ArgText(const JavaArgs& args, std::size_t i) {
    const auto* s = i < args.size() ? std::get_if<std::string>(&args[i]) : nullptr;
    return s ? *s : std::string();
}

constexpr std::string_view kBrightness = "screen_brightness";

// Argument 0, the content resolver, goes unread; the key is argument 1 and the new value argument
// 2.
class SettingsSystem final : public engine::JavaClassImpl {
public:
    JavaValue CallStatic(std::string_view cls, std::string_view method, const JavaArgs& args) override {
        AndroidDisplayState& s = AndroidDisplay::state();
        if (method == "canWrite") return s.canWriteSettings;
        if (method == "getInt" && ArgText(args, 1) == kBrightness) return s.systemBrightness;
        if (method == "putInt" && ArgText(args, 1) == kBrightness && args.size() == 3) {
            // Writing system settings without the permission is what the real call refuses.
            if (!s.canWriteSettings)
                throw engine::AndroidJavaException("java.lang.SecurityException: was not granted WRITE_SETTINGS");
            if (const auto* v = std::get_if<std::int32_t>(&args[2])) s.systemBrightness = *v;
            return true;
        }
        // Must stay below the brightness test, which has already answered the one key that exists;
        // any other key gets here.
        if (method == "getInt") throw engine::AndroidJavaException("android.provider.Settings$SettingNotFoundException: " + ArgText(args, 1));
        return JavaClassImpl::CallStatic(cls, method, args);
    }
};

class BuildVersion final : public engine::JavaClassImpl {
public:
    JavaValue GetStatic(std::string_view cls, std::string_view field) override {
        // Read from the state on every call, so a changed sdkInt shows at once without a new
        // Install.
        if (field == "SDK_INT") return AndroidDisplay::state().sdkInt;
        return JavaClassImpl::GetStatic(cls, field);
    }
};

class UriClass final : public engine::JavaClassImpl {
public:
    JavaValue CallStatic(std::string_view cls, std::string_view method, const JavaArgs& args) override {
        // The text is stored as given, without parsing; an argument that is not text makes an
        // empty Uri.
        if (method == "parse" && args.size() == 1) return JavaRef{std::make_shared<Uri>(ArgText(args, 0))};
        return JavaClassImpl::CallStatic(cls, method, args);
    }
};

class IntentClass final : public engine::JavaClassImpl {
public:
    JavaValue New(std::string_view cls, const JavaArgs& args) override {
        // Takes an action, then optionally a Uri. A second argument that is not a Uri leaves the
        // data empty and raises no exception.
        if (args.empty() || args.size() > 2) return JavaClassImpl::New(cls, args);
        const Uri* data = ArgAs<Uri>(args, 1);
        return JavaRef{std::make_shared<Intent>(ArgText(args, 0), data ? data->text : std::string())};
    }
};

}  // namespace

// The local static is built on the first call, so it is ready whatever order other static objects
// are built in.
AndroidDisplayState& AndroidDisplay::state() {
    static AndroidDisplayState s;
    return s;
}

// A nested class is registered with "$" before its last part, and lookups must use the same
// spelling. The class objects hold no data, so installing again loses no brightness and no
// records.
void AndroidDisplay::Install() {
    engine::JavaRegistry::Register("android.provider.Settings$System", std::make_shared<SettingsSystem>());
    engine::JavaRegistry::Register("android.os.Build$VERSION", std::make_shared<BuildVersion>());
    engine::JavaRegistry::Register("android.net.Uri", std::make_shared<UriClass>());
    engine::JavaRegistry::Register("android.content.Intent", std::make_shared<IntentClass>());
}

// A handled method without a result returns an empty JavaValue; nullopt is kept for what is not
// answered here. That includes a known name with the wrong number of arguments, such as
// startActivity with two.
std::optional<JavaValue> AndroidDisplay::ActivityCall(std::string_view method, const JavaArgs& args) {
    AndroidDisplayState& s = state();
    if (method == "getContentResolver") return JavaValue(JavaRef{std::make_shared<Plain>("android.content.ContentResolver")});
    if (method == "getPackageName") return JavaValue(s.packageName);
    if (method == "getWindow") return JavaValue(JavaRef{std::make_shared<Window>()});
    if (method == "runOnUiThread" && args.size() == 1) {
        const auto* ref = std::get_if<JavaRef>(&args[0]);
        if (!ref || !ref->impl) throw engine::AndroidJavaException("java.lang.NullPointerException: runOnUiThread");
        // Counted before the run, so a runnable that throws still counts, and one that posts
        // another makes the total 2.
        ++s.uiThreadRuns;
        // The stand-in's UI thread is the caller's: the runnable runs before the call returns.
        ref->impl->Call("run", {});
        return JavaValue{};
    }
    if (method == "startActivity" && args.size() == 1) {
        const Intent* intent = ArgAs<Intent>(args, 0);
        if (!intent) throw engine::AndroidJavaException("java.lang.NullPointerException: startActivity");
        // The separator is written even without data: action "a.b" with Uri "package:x" gives "a.b
        // package:x", and action "a.b" alone gives "a.b " with a trailing space.
        s.startedActivities.push_back(intent->action + " " + intent->data);
        return JavaValue{};
    }
    return std::nullopt;
}

}  // namespace vorn::hosts
