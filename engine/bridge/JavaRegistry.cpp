/*
 * Maps class names to shared class implementations in one process-wide table, with every access
 * under the same mutex.
 */
#include "engine/bridge/JavaRegistry.h"

#include <map>
#include <mutex>

namespace engine {
namespace {

std::mutex& RegistryLock() {
    static std::mutex m;
    return m;
}
// The transparent std::less<> lets find take a string_view without building a string.
std::map<std::string, std::shared_ptr<JavaClassImpl>, std::less<>>& Classes() {
    static std::map<std::string, std::shared_ptr<JavaClassImpl>, std::less<>> classes;
    return classes;
}

}  // namespace

void JavaRegistry::Register(std::string className, std::shared_ptr<JavaClassImpl> cls) {
    std::lock_guard<std::mutex> guard(RegistryLock());
    Classes()[std::move(className)] = std::move(cls);
}

void JavaRegistry::Unregister(std::string_view className) {
    std::lock_guard<std::mutex> guard(RegistryLock());
    auto& classes = Classes();
    if (auto it = classes.find(className); it != classes.end()) classes.erase(it);
}

// Copies the shared_ptr while locked, so the caller's class survives a later Unregister or
// replacement; an unknown name gives null.
std::shared_ptr<JavaClassImpl> JavaRegistry::Find(std::string_view className) {
    std::lock_guard<std::mutex> guard(RegistryLock());
    auto& classes = Classes();
    auto it = classes.find(className);
    return it == classes.end() ? nullptr : it->second;
}

}  // namespace engine
