/*
 * Creates Java objects by class name through the registry.
 */
#include "engine/bridge/AndroidJavaObject.h"

#include "engine/bridge/JavaRegistry.h"

namespace engine {

JavaRef AndroidJavaObject::NewWithArgs(std::string className, const JavaArgs& args) {
    const auto cls = JavaRegistry::Find(className);
    if (!cls) throw AndroidJavaException("java.lang.ClassNotFoundException: " + className);
    // "<init>" serves as the method name in the error text if the result is not an object.
    return javabridge::FromJava<JavaRef>(cls->New(className, args), "<init>");
}

}  // namespace engine
