#pragma once
// Values that cross the Java bridge: null, boolean, int, long, double, string and object references.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class JavaObjectImpl;

// A Java object reference; null when empty.
struct JavaRef {
    std::shared_ptr<JavaObjectImpl> impl;
};

using JavaValue = std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, std::string, JavaRef>;
using JavaArgs = std::vector<JavaValue>;

// What the Java side shows for a value in messages ("null", "true", the number, the text).
std::string JavaValueText(const JavaValue& v);

// An instance of a Java class living outside the engine (a stand-in in hosts/).
class JavaObjectImpl {
public:
    virtual ~JavaObjectImpl() = default;
    virtual std::string className() const = 0;
    // Unknown methods throw AndroidJavaException("java.lang.NoSuchMethodError: ...").
    virtual JavaValue Call(std::string_view method, const JavaArgs& args);
    // Instance fields; unknown ones throw AndroidJavaException("java.lang.NoSuchFieldError: ...").
    virtual JavaValue Get(std::string_view field);
    virtual void Set(std::string_view field, const JavaValue& value);
};

// A Java class: static methods and fields.
class JavaClassImpl {
public:
    virtual ~JavaClassImpl() = default;
    virtual JavaValue CallStatic(std::string_view className, std::string_view method, const JavaArgs& args);
    virtual JavaValue GetStatic(std::string_view className, std::string_view field);
    // `new className(args)`; a class without such a constructor throws NoSuchMethodError.
    virtual JavaValue New(std::string_view className, const JavaArgs& args);
};

}  // namespace engine
