/*
 * Starts the SDK on the mini-game host. A static initialiser registers the facade's invoke, the
 * version and the "minigame" target by name. Later, init stores its parameter, adds the built-in
 * adapters and lets CheckOrAddAdapter create and add the requested ones. An empty text from that
 * check lets the "init" operation go ahead; any other text reaches the callback with code -1. The
 * stored parameter is shared with getInitParam until another init or a ResetState.
 */
#include "shell/sdk/facade/ZephSDKPC.h"

#include <exception>
#include <typeinfo>
#include <vector>

#include "engine/text/Str.h"
#include "shell/sdk/client/AdapterRegistry.h"
#include "shell/sdk/client/InnerAdapterBase.h"
#include "shell/sdk/client/InnerAdapterInfo.h"
#include "shell/sdk/client/InnerAdapterYDLog.h"
#include "shell/sdk/client/ZephGlobalData.h"
#include "shell/sdk/client/ZephPCGlobalBehaviour.h"
#include "shell/sdk/client/ZephPCLog.h"
#include "shell/sdk/client/ZephPCRefUtil.h"
#include "shell/sdk/client/ZephPCUtil.h"
#include "shell/sdk/facade/ZephSDK.h"
#include "shell/sdk/facade/ZephSDKClientPC.h"

namespace ZephSDK {
namespace {

std::shared_ptr<ZephParam>& InitParam() {
    static std::shared_ptr<ZephParam> p;
    return p;
}

// What the client core reaches by name: the facade's invoke and this class's version, and the target.
[[maybe_unused]] const bool registered = [] {
    // Arguments are matched by position and exact type: std::string, ZephParam*, ZephBack. A const
    // char* name would make any_cast throw, and too few arguments make at() throw.
    ZephPCRefUtil::Register("ZephSDK.ZephSDK").operations["invoke"] = [](void*, std::vector<std::any>& args) -> std::any {
        auto api = std::any_cast<std::string>(args.at(0));
        auto* param = std::any_cast<ZephParam*>(args.at(1));
        auto back = std::any_cast<ZephBack>(args.at(2));
        return ZephSDK::invoke(api, param, std::move(back));
    };
    ZephPCRefUtil::Register("ZephSDK.ZephSDKPC").operations["VERSION"] = [](void*, std::vector<std::any>&) -> std::any {
        return ZephSDKPC::VERSION;
    };
    // This only makes the name known; UseTarget still has to choose it before the client is made.
    ZephSDKClient::RegisterTarget("minigame", [] { return std::unique_ptr<ZephClient>(std::make_unique<ZephSDKClientPC>()); });
    return true;
}();

// Keeps the string items of a list value and drops the rest silently; a value that is plain text
// gives an empty result.
std::vector<std::string> TextList(const ZephValue& v) {
    std::vector<std::string> out;
    if (auto* list = std::get_if<std::shared_ptr<ZephList>>(&v); list && *list)
        for (const auto& item : (*list)->items)
            if (auto* s = std::get_if<std::string>(&item)) out.push_back(*s);
    return out;
}

// Null entities and entities that are not adapters are left out without a log, so a list of such
// items counts as empty.
std::vector<std::shared_ptr<ZephPCAbsAdapter>> AdapterList(const ZephValue& v) {
    std::vector<std::shared_ptr<ZephPCAbsAdapter>> out;
    if (auto* list = std::get_if<std::shared_ptr<ZephList>>(&v); list && *list)
        for (const auto& item : (*list)->items)
            if (auto* e = std::get_if<std::shared_ptr<ZephEntity>>(&item))
                if (auto a = std::dynamic_pointer_cast<ZephPCAbsAdapter>(*e)) out.push_back(std::move(a));
    return out;
}

// The order of the keys is their priority; empty text means none of them had a value.
std::string FirstNonEmpty(const ZephParam& p, std::initializer_list<const char*> keys) {
    for (const char* k : keys) {
        const ZephText v = p.get(k);
        if (!ZephPCUtil::IsEmpty(v)) return *v;
    }
    return {};
}

}  // namespace

// Drops only the stored reference; code still holding the parameter keeps a valid object.
void ZephSDKPC::ResetState() { InitParam().reset(); }

// Never null. An object obtained before init is replaced by init, so an early holder does not see
// the later values.
std::shared_ptr<ZephParam> ZephSDKPC::getInitParam() {
    if (!InitParam()) InitParam() = std::make_shared<ZephParam>();
    return InitParam();
}

bool ZephSDKPC::IsPlatformAdapter(std::string_view name) {
    if (name.empty()) return false;
    // Only the start of the name counts, in either case: "zephplatformDemo" passes,
    // "DemoZephPlatform" does not.
    return engine::Str::StartsWith(name, "ZephPCPlatform", engine::StringComparison::OrdinalIgnoreCase) ||
           engine::Str::StartsWith(name, "ZephPlatform", engine::StringComparison::OrdinalIgnoreCase);
}

// On failure returns null with the reason in errMsg; on success errMsg is empty, because it is
// cleared first.
std::shared_ptr<ZephPCAbsAdapter> ZephSDKPC::CreateAdapterByName(const std::string& name, std::string& errMsg) {
    errMsg.clear();
    const AdapterRegistry::Entry* entry = AdapterRegistry::Find("ZephSDK." + name);
    if (entry == nullptr) {
        errMsg = "not found class ZephSDK." + name;
        return nullptr;
    }
    std::shared_ptr<ZephEntity> made;
    try {
        made = entry->create();
    } catch (const std::exception& e) {
        errMsg = "create " + name + " instance exception: " + typeid(e).name() + ", " + e.what();
        return nullptr;
    }
    if (!made) {
        errMsg = "create " + name + " instance fail";
        return nullptr;
    }
    auto adapter = std::dynamic_pointer_cast<ZephPCAbsAdapter>(made);
    if (!adapter) errMsg = "adapter for class name " + name + " is not ZephPCAbsAdapter object";
    return adapter;
}

// Returns an error text, or empty text on success. Adapters are passed to Add before the last
// checks, so an error about a missing or mismatched platform comes after they were added.
std::string ZephSDKPC::CheckOrAddAdapter(ZephParam& param) {
    const std::string platform = param.get("targetPlatform").value_or("");
    if (platform.empty()) return "init 缺少传参 param[\"targetPlatform\"] = \"平台简称\";";
    std::vector<std::shared_ptr<ZephPCAbsAdapter>> objects = AdapterList(param.getObj("adapterObjects"));
    std::vector<std::string> names = TextList(param.getObj("adapters"));
    // The "adapters" key is read both as a list object and as text, and the names from both are
    // joined.
    for (auto& n : ZephPCUtil::ParseList(param.get("adapters"))) names.push_back(std::move(n));
    const std::string target = FirstNonEmpty(param, {"targetPlatformAdapterName", "targetPlatformAdapterNames"});
    // The target goes first and plugins last: target P, adapters A and plugin X are created as P,
    // A, X. Ready-made objects still precede them all.
    if (!target.empty()) names.insert(names.begin(), target);
    const auto plugins = ZephPCUtil::ParseList(FirstNonEmpty(param, {"pluginAdapterNames", "pluginAdapterName"}));
    if (!plugins.empty()) names.insert(names.end(), plugins.begin(), plugins.end());
    else if (names.empty() && objects.empty())
        return "init 缺少传参  param[\"targetPlatformAdapterName\"] = \"Adapter类名\"; 或 param.putObj(\"adatpers\", "
               "adatpers); 或 param.putObj(\"adapterObjects\", adapterObjects);";
    for (const auto& name : names) {
        std::string error;
        if (auto adapter = CreateAdapterByName(name, error)) {
            objects.push_back(std::move(adapter));
            continue;
        }
        // A platform adapter that cannot be made ends the setup, as nothing can stand in for it;
        // another adapter's failure is logged and skipped.
        if (IsPlatformAdapter(name))
            return "创建平台Adapter失败: " + error + "\n###请检查 " + name + " 是否正确导入，或 targetPlatform = " + platform +
                   " 和 " + name + " 是否匹配";
        ZephPCLog::Error("create adapter error: " + error);
    }
    // Reached with an empty list when no objects were given and each named adapter failed without
    // being a platform one.
    if (objects.empty()) return "init 传参 adatpers 或 adatperObjects 列表为空，或无效值";
    std::shared_ptr<ZephPCAbsAdapter> platformAdapter;
    for (const auto& adapter : objects) {
        const std::string shortName(adapter->adapterClass().shortName());
        ZephPCLog::Log("init add adapter: " + shortName);
        ZephSDKClientPCImpl::Add(adapter);
        // Tests the class's own short name, so ready-made objects qualify too. With several
        // platform adapters the last one wins.
        if (IsPlatformAdapter(shortName)) platformAdapter = adapter;
    }
    if (!platformAdapter)
        return "init 传参未配置平台实现类 ZephPCPlatformXxxx。可调用 param.putObj(\"adatpers\", adatpers) 设置";
    const std::string className(platformAdapter->adapterClass().shortName());
    // One match is enough: the error needs both the global tag and the parameter's zephptag to
    // differ from the target platform.
    if (ZephGlobalData::Text("zephptag") != platform && param.get("zephptag").value_or("") != platform)
        return "init 传参 targetPlatform = " + platform + " 和 当前平台实现类 " + className + " 不匹配！";
    const AdapterRegistry::Entry* entry = AdapterRegistry::Find(platformAdapter->adapterClass().fullName());
    // A missing version is not an error: setup continues, but the three version entries below are
    // not written.
    if (entry == nullptr || !entry->version) {
        ZephPCLog::LogAlways("get plat version fail (" + className + ".VERSION): std::out_of_range, no static VERSION");
        return {};
    }
    ZephGlobalData::Put("platVersion", *entry->version);
    // For instance, facade version 1.2 with adapter version 3.4 gives "f1.2-p3.4".
    const std::string sdkVersion = "f" + VERSION + "-p" + *entry->version;
    ZephGlobalData::Put("sdkVersion", sdkVersion);
    ZephGlobalData::Put("sdkVersionRaw", sdkVersion);
    return {};
}

void ZephSDKPC::init(std::shared_ptr<ZephParam> param, ZephBack callback) {
    if (!param) param = std::make_shared<ZephParam>();
    // Stored before any check, so getInitParam returns this parameter even after a failed init.
    InitParam() = param;
    ZephPCLog::LogAlways("ZephSDKPC v" + VERSION + ", build: " + BUILD);
    ZephPCLog::LogAlways("invoke init -> " + ZephPCLog::Masked(param->toJson()));
    ZephPCGlobalBehaviour::Init();
    ZephSDKClientPCImpl::Add(InnerAdapterInfo::Create());
    ZephSDKClientPCImpl::Add(InnerAdapterBase::Create());
    ZephSDKClientPCImpl::Add(InnerAdapterCircleLife::Create());
    ZephSDKClientPCImpl::Add(InnerAdapterYDLog::Create());
    const std::string err = CheckOrAddAdapter(*param);
    // Wrapped before the branch so that success and failure report through the same wrapper;
    // callback is moved from and must not be used below.
    ZephBack wrapped = ZephSDKClientPCImpl::GetInitBackWrapper(std::move(callback));
    if (err.empty()) {
        // The raw pointer stays valid during the call because the local shared pointer owns the
        // parameter.
        ZephSDK::invoke("init", param.get(), std::move(wrapped));
        return;
    }
    ZephPCLog::LogAlways("init fail -> " + err);
    // The "init" operation is not invoked on this path; the callback runs before init returns,
    // with the parameter's JSON as data.
    wrapped(-1, err, param->toJson());
}

}  // namespace ZephSDK
