/*
 * Keeps the process-wide values in one static ZephParam, which each accessor reaches through
 * GetRawData. The readers differ in what they do with a missing value, and the helpers that take
 * an entity move values between a call's parameter and this store.
 */
#include "shell/sdk/client/ZephGlobalData.h"

#include "shell/sdk/client/ZephPCUtil.h"

namespace ZephSDK {

ZephParam& ZephGlobalData::GetRawData() {
    static ZephParam _globalInfo;
    return _globalInfo;
}

void ZephGlobalData::ResetState() { GetRawData() = ZephParam(); }

void ZephGlobalData::Put(std::string_view key, const ZephText& value) {
    if (key.empty()) return;
    GetRawData().put(key, value);
}

void ZephGlobalData::PutIfNotEmpty(std::string_view key, const ZephText& value) {
    if (!ZephPCUtil::IsEmpty(value)) Put(key, value);
}

ZephText ZephGlobalData::Get(std::string_view key) {
    if (key.empty()) return std::nullopt;
    return GetRawData().get(key);
}

bool ZephGlobalData::Get(std::string_view key, bool defaultValue) {
    const ZephText v = Get(key);
    if (ZephPCUtil::IsEmpty(v)) return defaultValue;
    return ZephPCUtil::IsBool(v);
}

// A value that is present but empty is returned as it is; the default serves only a null one. A
// null default becomes "", while an empty key gives null whatever the default.
ZephText ZephGlobalData::Get(std::string_view key, const ZephText& defaultValue) {
    if (key.empty()) return std::nullopt;
    ZephText v = Get(key);
    if (v) return v;
    return defaultValue ? defaultValue : ZephText(std::string());
}

ZephValue ZephGlobalData::GetObj(std::string_view key) {
    if (key.empty()) return {};
    return GetRawData().getObj(key);
}

ZephText ZephGlobalData::GetFromParamOrGlobal(const ZephEntity* param, std::string_view key) {
    if (key.empty()) return std::nullopt;
    if (param != nullptr) {
        ZephText v = param->get(key);
        if (!ZephPCUtil::IsEmpty(v)) return v;
    }
    return Get(key);
}

// With a default, an empty parameter value overwrites what is stored; with a null default the
// stored value stays.
void ZephGlobalData::PutFromParamIfNotEmpty(const ZephEntity* param, std::string_view key, const ZephText& defaultValue) {
    if (key.empty() || param == nullptr) return;
    ZephText v = param->get(key);
    if (ZephPCUtil::IsEmpty(v)) {
        if (!defaultValue) return;
        v = defaultValue;
    }
    Put(key, v);
}

// A missing global value is still passed to put, as null.
void ZephGlobalData::FillFromGlobal(ZephEntity* param, std::string_view paramKey, std::string_view globalKey) {
    if (param == nullptr || paramKey.empty()) return;
    param->put(paramKey, Get(globalKey));
}

}  // namespace ZephSDK
