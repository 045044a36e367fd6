/*
 * Copies the host's system information into records that can be written out as JSON.
 * WxSystemInfo::From does the conversion field by field, and ZephWxCommon::SystemInfoJson turns
 * the result into the text that is logged and stored. The safe area is a nested record behind a
 * shared pointer, so it can be absent as a whole.
 */
#pragma once
// The host's system information as the SDK logs and keeps it ("wxSystemInfo"): one record field per JSON
// member, in the host's member order; the safe area only on hosts that report one.
#include <cstdint>
#include <memory>

#include "engine/bridge/MiniGameHost.h"
#include "shell/sdk/core/ZephParam.h"

namespace ZephSDK {

class WxSafeArea : public ZephParam {
    ZEPH_RECORD(WxSafeArea)

    ZEPH_FIELD(left, double) = 0;
    ZEPH_FIELD(right, double) = 0;
    ZEPH_FIELD(top, double) = 0;
    ZEPH_FIELD(bottom, double) = 0;
    ZEPH_FIELD(width, double) = 0;
    ZEPH_FIELD(height, double) = 0;
};

class WxSystemInfo : public ZephParam {
    ZEPH_RECORD(WxSystemInfo)

    ZEPH_FIELD(brand, ZephText);
    ZEPH_FIELD(model, ZephText);
    // The initial 1 holds only for a record built by hand; From overwrites it with whatever the
    // host gave, even 0.
    ZEPH_FIELD(pixelRatio, double) = 1;
    ZEPH_FIELD(screenWidth, std::int32_t) = 0;
    ZEPH_FIELD(screenHeight, std::int32_t) = 0;
    ZEPH_FIELD(windowWidth, std::int32_t) = 0;
    ZEPH_FIELD(windowHeight, std::int32_t) = 0;
    ZEPH_FIELD(statusBarHeight, double) = 0;
    ZEPH_FIELD(language, ZephText);
    ZEPH_FIELD(version, ZephText);
    ZEPH_FIELD(system, ZephText);
    ZEPH_FIELD(platform, ZephText);
    ZEPH_FIELD(SDKVersion, ZephText);
    ZEPH_FIELD(benchmarkLevel, std::int32_t) = 0;
    ZEPH_FIELD(safeArea, std::shared_ptr<WxSafeArea>);

    static WxSystemInfo From(const engine::HostSystemInfo& info);
};

// The class description is a function-local static of an inline function, so it is built once, on
// first use, and shared by every source file that includes this header.
inline const ZephClass& WxSafeArea::Class() {
    static const ZephClass c = ZephClass::Define<WxSafeArea, ZephParam>("WxSafeArea", ZephFields<WxSafeArea>());
    return c;
}

inline const ZephClass& WxSystemInfo::Class() {
    static const ZephClass c = ZephClass::Define<WxSystemInfo, ZephParam>("WxSystemInfo", ZephFields<WxSystemInfo>());
    return c;
}

inline WxSystemInfo WxSystemInfo::From(const engine::HostSystemInfo& i) {
    WxSystemInfo r;
    r.brand = i.brand;
    r.model = i.model;
    r.pixelRatio = i.pixelRatio;
    r.screenWidth = i.screenWidth;
    r.screenHeight = i.screenHeight;
    r.windowWidth = i.windowWidth;
    r.windowHeight = i.windowHeight;
    r.statusBarHeight = i.statusBarHeight;
    r.language = i.language;
    r.version = i.version;
    r.system = i.system;
    r.platform = i.platform;
    r.SDKVersion = i.SDKVersion;
    r.benchmarkLevel = i.benchmarkLevel;
    // A host without a safe area leaves the pointer null, which keeps "not reported" distinct from
    // a reported area whose six figures are all 0.
    if (i.safeArea) {
        auto a = std::make_shared<WxSafeArea>();
        a->left = i.safeArea->left;
        a->right = i.safeArea->right;
        a->top = i.safeArea->top;
        a->bottom = i.safeArea->bottom;
        a->width = i.safeArea->width;
        a->height = i.safeArea->height;
        r.safeArea = std::move(a);
    }
    return r;
}

}  // namespace ZephSDK
