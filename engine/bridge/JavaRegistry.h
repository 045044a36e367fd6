#pragma once
// The classes the Java bridge can load, by fully qualified name. Platform stand-ins register here.
#include <memory>
#include <string>
#include <string_view>

#include "engine/bridge/JavaValue.h"

namespace engine {

class JavaRegistry {
public:
    // Replaces a class of the same name.
    static void Register(std::string className, std::shared_ptr<JavaClassImpl> cls);
    static void Unregister(std::string_view className);
    static std::shared_ptr<JavaClassImpl> Find(std::string_view className);
};

}  // namespace engine
