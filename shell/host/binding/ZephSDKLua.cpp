// The publisher SDK for the scripts: ZephSDK.ZephSDK (the calls) and ZephSDK.ZephParam (their parameters).
// Every call goes through ZephSDK::invoke with all three arguments, so the first one from Lua creates the
// callback holder as a call from C++ would.
#include <cstdint>
#include <string>

#include "engine/lua/LuaClass.h"
#include "shell/host/binding/LuaApi.h"
#include "shell/sdk/core/ZephParam.h"
#include "shell/sdk/facade/ZephSDK.h"

namespace vorn {

void BindZephSDK(engine::LuaEnv& env) {
    using ZephSDK::ZephBack;
    using ZephSDK::ZephParam;
    using ZephSDK::ZephText;
    using Sdk = ZephSDK::ZephSDK;

    engine::LuaClass<ZephParam>(env, "ZephSDK.ZephParam")
        .Constructor<>()
        .Constructor<ZephText>()
        .StaticProperty("KEY_ID", [] { return std::string(ZephParam::KEY_ID); })
        .StaticProperty("KEY_API", [] { return std::string(ZephParam::KEY_API); })
        .StaticProperty("KEY_KEEP", [] { return std::string(ZephParam::KEY_KEEP); })
        .StaticProperty("KEY_RESULT", [] { return std::string(ZephParam::KEY_RESULT); })
        // put returns the parameter itself, so scripts can chain puts.
        .Method("put",
                [](ZephParam& self, const std::string& key, const ZephText& value) -> ZephParam& {
                    self.put(key, value);
                    return self;
                })
        .Method("get", [](const ZephParam& self, const std::string& key) { return self.get(key); })
        .Method("putResult", [](ZephParam& self, const ZephText& result) -> ZephParam& { return self.putResult(result); })
        .Method("getReslut", [](const ZephParam& self) { return self.getReslut(); })
        .Method("toJson", [](const ZephParam& self) { return self.toJson(); })
        .Method("fromJson", [](ZephParam& self, const ZephText& json) { self.fromJson(json); })
        .Method("ToString", [](const ZephParam& self) { return self.ToString(); })
        .Meta("__tostring", [](const ZephParam& self) { return self.ToString(); });

    engine::LuaClass<Sdk>(env, "ZephSDK.ZephSDK")
        .StaticProperty("VERSION_ZEPHSDK", [] { return std::string(Sdk::VERSION_ZEPHSDK); })
        .StaticField("hasInit", &Sdk::hasInit)
        .Static("isSupport", [](const std::string& apiName) { return Sdk::isSupport(apiName); })
        // invoke(apiName [, param [, callback]]) and invoke(apiName, callback).
        .Static("invoke", [](const std::string& apiName, ZephParam* param,
                             ZephBack callback) { return Sdk::invoke(apiName, param, std::move(callback)); })
        .Static("invoke", [](const std::string& apiName, ZephBack callback) {
            return Sdk::invoke(apiName, nullptr, std::move(callback));
        })
        .Static("setCallbackDefault", [](const std::string& funcName, const std::string& objectName) {
            return Sdk::setCallbackDefault(funcName, objectName);
        });
}

}  // namespace vorn
