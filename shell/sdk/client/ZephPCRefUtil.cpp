/*
 * Keeps a process-wide table of classes by full name and calls their operations by text. Register
 * finds or creates an entry for the caller to fill, and Invoke looks the class up and runs the
 * operation through the table. A failed call looks to the caller like one that returned an empty
 * value; only the log tells them apart.
 */
#include "shell/sdk/client/ZephPCRefUtil.h"

#include <exception>
#include <mutex>
#include <typeinfo>

#include "shell/sdk/client/ZephPCLog.h"

namespace ZephSDK {
namespace {
// Register and TryGetType hand out entries after the lock is released. That works because std::map
// never moves its nodes when others are added. The lock guards the map and not an entry's
// contents, so fill an entry before other threads invoke it.
struct Classes {
    std::mutex lock;
    std::map<std::string, ZephPCRefUtil::RefClass, std::less<>> byName;
};
Classes& classes() {
    static Classes c;
    return c;
}
}  // namespace

ZephPCRefUtil::RefClass& ZephPCRefUtil::Register(const std::string& classFullName) {
    std::lock_guard<std::mutex> guard(classes().lock);
    auto& c = classes().byName[classFullName];
    c.fullName = classFullName;
    return c;
}

const ZephPCRefUtil::RefClass* ZephPCRefUtil::TryGetType(std::string_view classFullName) {
    if (classFullName.empty()) return nullptr;
    std::lock_guard<std::mutex> guard(classes().lock);
    auto it = classes().byName.find(classFullName);
    return it == classes().byName.end() ? nullptr : &it->second;
}

std::any ZephPCRefUtil::Invoke(void* obj, std::string_view classFullName, std::string_view methodName,
                               std::vector<std::any> parameters) {
    const RefClass* cls = TryGetType(classFullName);
    const Operation* op = nullptr;
    // The search goes from the class up through its bases and stops at the first match, so a
    // derived operation hides the base's.
    for (const RefClass* c = cls; c != nullptr && !op; c = c->base) {
        if (auto it = c->operations.find(methodName); it != c->operations.end()) op = &it->second;
    }
    if (op == nullptr) {
        const std::string where = std::string(classFullName) + "." + std::string(methodName);
        ZephPCLog::Error("pc-ref not found: " + where);
        ZephPCLog::Error("pc-ref invoke err, cls: " + std::string(classFullName) + ", type: " +
                         (cls ? cls->fullName : std::string("null")) + ", method: " + std::string(methodName) +
                         ", err: not found\n");
        if (cls == nullptr) {
            ZephPCLog::Error("libs");
            // std::mutex is not recursive: TryGetType has already let go of it here, and the
            // logging below must not call back into this table.
            std::lock_guard<std::mutex> guard(classes().lock);
            int i = 0;
            for (const auto& [name, c] : classes().byName) ZephPCLog::Error(std::to_string(i++) + ": " + name);
        }
        return {};
    }
    try {
        return (*op)(obj, parameters);
    } catch (const std::exception& e) {
        // cls cannot be null here, since op was found by walking from it.
        ZephPCLog::Error("pc-ref invoke err, cls: " + std::string(classFullName) + ", type: " + cls->fullName +
                         ", method: " + std::string(methodName) + ", err: " + e.what() + "\n" + typeid(e).name());
        return {};
    }
}

}  // namespace ZephSDK
