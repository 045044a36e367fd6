#pragma once
// Key markers that a record property may carry: alternative JSON keys ("a|b") for reading, writing or
// both, and markers that leave a property out. Record classes may define further marker kinds and nominate
// them as extra key markers (see ZephEntity).
#include <string>
#include <string_view>

namespace ZephSDK {

class ZephMarkerType {
public:
    constexpr ZephMarkerType(std::string_view name, bool ignore) : name(name), ignore(ignore) {}
    std::string_view name;
    bool ignore;  // derived from BaseKeyIgnoreAttribute (carries no key)
};

namespace Markers {
inline constexpr ZephMarkerType JsonKeyAttribute{"JsonKeyAttribute", false};
inline constexpr ZephMarkerType JsonKeyInAttribute{"JsonKeyInAttribute", false};
inline constexpr ZephMarkerType JsonKeyOutAttribute{"JsonKeyOutAttribute", false};
inline constexpr ZephMarkerType JsonKeyIgnoreAttribute{"JsonKeyIgnoreAttribute", true};
inline constexpr ZephMarkerType JsonKeyInIgnoreAttribute{"JsonKeyInIgnoreAttribute", true};
inline constexpr ZephMarkerType JsonKeyOutIgnoreAttribute{"JsonKeyOutIgnoreAttribute", true};
}  // namespace Markers

// One marker on a property. `Key` is one JSON key or several separated by "|" (empty for ignore markers).
struct ZephKeyMarker {
    const ZephMarkerType* type;
    std::string Key;
};

inline ZephKeyMarker JsonKey(std::string key) { return {&Markers::JsonKeyAttribute, std::move(key)}; }
inline ZephKeyMarker JsonKeyIn(std::string key) { return {&Markers::JsonKeyInAttribute, std::move(key)}; }
inline ZephKeyMarker JsonKeyOut(std::string key) { return {&Markers::JsonKeyOutAttribute, std::move(key)}; }
inline ZephKeyMarker JsonKeyIgnore() { return {&Markers::JsonKeyIgnoreAttribute, {}}; }
inline ZephKeyMarker JsonKeyInIgnore() { return {&Markers::JsonKeyInIgnoreAttribute, {}}; }
inline ZephKeyMarker JsonKeyOutIgnore() { return {&Markers::JsonKeyOutIgnoreAttribute, {}}; }

}  // namespace ZephSDK
