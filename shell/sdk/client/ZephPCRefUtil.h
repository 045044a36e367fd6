#pragma once
// Classes and their static operations and fields by full name, so that the SDK core can reach the facade
// above it ("ZephSDK.ZephSDK" invoke, "ZephSDK.ZephSDKPC" VERSION) without including it. The facade
// registers what it offers when the program starts.
#include <any>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ZephSDK {

class ZephPCRefUtil {
public:
    using Operation = std::function<std::any(void* obj, std::vector<std::any>& parameters)>;
    struct RefClass {
        std::string fullName;
        const RefClass* base = nullptr;
        std::map<std::string, Operation, std::less<>> operations;  // static fields read as operations too
    };

    // Adds (or extends) a class; returns it for further registrations.
    static RefClass& Register(const std::string& classFullName);
    static const RefClass* TryGetType(std::string_view classFullName);
    static std::any InvokeStatic(std::string_view classFullName, std::string_view methodName,
                                 std::vector<std::any> parameters) {
        return Invoke(nullptr, classFullName, methodName, std::move(parameters));
    }
    // The operation's result, or an empty value (logged) when the class or operation is missing or fails.
    static std::any Invoke(void* obj, std::string_view classFullName, std::string_view methodName,
                           std::vector<std::any> parameters);
};

}  // namespace ZephSDK
