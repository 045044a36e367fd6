/*
 * Resolves a Java class name once, at construction.
 */
#include "engine/bridge/AndroidJavaClass.h"

#include "engine/bridge/JavaRegistry.h"

namespace engine {

// name_ is declared before cls_, so Find reads the filled member, not the moved-from parameter.
AndroidJavaClass::AndroidJavaClass(std::string className) : name_(std::move(className)), cls_(JavaRegistry::Find(name_)) {
    if (!cls_) throw AndroidJavaException("java.lang.ClassNotFoundException: " + name_);
}

}  // namespace engine
