/*
 * Calls static methods of one Java class and turns bridge failures into plain return values. The
 * constructor loads the class once; each call then tests the pointer, catches exceptions from the
 * bridge, logs them and returns null or false.
 */
#include "shell/sdk/facade/ZephSDKClientAndroid.h"

#include <exception>
#include <string>

#include "engine/log/Debug.h"

namespace ZephSDK {

ZephSDKClientAndroid::ZephSDKClientAndroid() {
    try {
        // If this throws, the assignment never happens: the pointer stays null, loaded() is false
        // and construction still completes.
        _javaClass = std::make_unique<engine::AndroidJavaClass>(std::string(JAVA_CLASS));
    } catch (const std::exception& e) {
        engine::Debug::LogError("zephsdk-vge: VGE加载AurelAndroid报错，找不到类 " + std::string(JAVA_CLASS) + "\n" + e.what());
    }
}

ZephText ZephSDKClientAndroid::invoke(std::string_view apiName, const ZephText& jsonStr) {
    // No log here, since the constructor already reported the load failure.
    if (!_javaClass) return std::nullopt;
    try {
        // The result type is optional, so null alone does not prove a failure; a caught exception
        // also leaves a log line.
        return _javaClass->CallStatic<std::optional<std::string>>("invoke", std::string(apiName), jsonStr);
    } catch (const std::exception& e) {
        engine::Debug::LogError("zephsdk-vge: VGE调用Aurel invoke(" + std::string(apiName) + ",...) 报错:\n" + e.what());
        return std::nullopt;
    }
}

bool ZephSDKClientAndroid::isSupport(std::string_view apiName) {
    if (!_javaClass) return false;
    try {
        return _javaClass->CallStatic<bool>("isSupport", std::string(apiName));
    } catch (const std::exception& e) {
        engine::Debug::LogError("zephsdk-vge: VGE调用Aurel isSupport(" + std::string(apiName) + ") 报错:\n" + e.what());
        return false;
    }
}

bool ZephSDKClientAndroid::setCallbackDefault(std::string_view callbackFuncName, std::string_view callbackObjectName) {
    if (!_javaClass) return false;
    try {
        return _javaClass->CallStatic<bool>("setCallbackDefault", std::string(callbackFuncName),
                                            std::string(callbackObjectName));
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("zephsdk-vge: VGE调用Aurel setCallbackDefault 报错:\n") + e.what());
        return false;
    }
}

}  // namespace ZephSDK
