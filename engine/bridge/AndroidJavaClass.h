#pragma once
// A Java class seen from the engine, loaded by name: static calls and static fields. Loading a class that
// does not exist throws AndroidJavaException ("java.lang.ClassNotFoundException: <name>").
#include <memory>
#include <string>
#include <string_view>

#include "engine/bridge/AndroidJavaObject.h"
#include "engine/bridge/JavaValue.h"

namespace engine {

// The engine's Android player class; its static field "currentActivity" is the application's activity.
inline constexpr std::string_view kAndroidPlayerClass = "com.vorn.engine.VornPlayer";

class AndroidJavaClass {
public:
    explicit AndroidJavaClass(std::string className);

    const std::string& className() const { return name_; }

    JavaValue CallStaticWithArgs(std::string_view method, const JavaArgs& args) const {
        return cls_->CallStatic(name_, method, args);
    }
    template <typename R = void, typename... A>
    R CallStatic(std::string_view method, A&&... args) const {
        return javabridge::FromJava<R>(
            CallStaticWithArgs(method, JavaArgs{javabridge::ToJava(std::forward<A>(args))...}), method);
    }
    template <typename R>
    R GetStatic(std::string_view field) const {
        return javabridge::FromJava<R>(cls_->GetStatic(name_, field), field);
    }
    AndroidJavaObject GetStaticObject(std::string_view field) const {
        return AndroidJavaObject(GetStatic<JavaRef>(field));
    }

private:
    std::string name_;
    std::shared_ptr<JavaClassImpl> cls_;
};

}  // namespace engine
