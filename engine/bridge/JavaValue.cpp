/*
 * Turns bridge values into message text and supplies the fallback behaviour of Java objects and
 * classes. Each fallback throws an AndroidJavaException whose text starts with the Java error's
 * name. A subclass handles the names it knows and passes the rest down here, as
 * AndroidJavaRunnable::Call does.
 */
#include "engine/bridge/JavaValue.h"

#include "engine/bridge/AndroidJavaException.h"

namespace engine {

// std::visit picks the overload for the type held, so a new JavaValue alternative needs its own
// here. Doubles go through std::to_string, which writes six decimals: 1.5 becomes "1.500000".
std::string JavaValueText(const JavaValue& v) {
    struct Visitor {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(std::int32_t i) const { return std::to_string(i); }
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        std::string operator()(double d) const { return std::to_string(d); }
        std::string operator()(const std::string& s) const { return s; }
        // An empty reference reads the same as monostate; a live one shows its class name, not its
        // contents.
        std::string operator()(const JavaRef& r) const { return r.impl ? r.impl->className() : "null"; }
    };
    return std::visit(Visitor{}, v);
}

JavaValue JavaObjectImpl::Call(std::string_view method, const JavaArgs&) {
    throw AndroidJavaException("java.lang.NoSuchMethodError: no method " + std::string(method) + " in " + className());
}

JavaValue JavaObjectImpl::Get(std::string_view field) {
    throw AndroidJavaException("java.lang.NoSuchFieldError: no field " + std::string(field) + " in " + className());
}

void JavaObjectImpl::Set(std::string_view field, const JavaValue&) {
    throw AndroidJavaException("java.lang.NoSuchFieldError: no field " + std::string(field) + " in " + className());
}

// The class object stores no name of its own, so the caller passes the one to report.
JavaValue JavaClassImpl::New(std::string_view className, const JavaArgs&) {
    throw AndroidJavaException("java.lang.NoSuchMethodError: no constructor of " + std::string(className));
}

JavaValue JavaClassImpl::CallStatic(std::string_view className, std::string_view method, const JavaArgs&) {
    throw AndroidJavaException("java.lang.NoSuchMethodError: no static method " + std::string(method) + " in " +
                               std::string(className));
}

JavaValue JavaClassImpl::GetStatic(std::string_view className, std::string_view field) {
    throw AndroidJavaException("java.lang.NoSuchFieldError: no static field " + std::string(field) + " in " +
                               std::string(className));
}

}  // namespace engine
