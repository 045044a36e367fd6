#pragma once
// Any value an entity holds: what properties get and set and what the open object map stores.
// Records and lists are shared references, as the SDK's objects are.
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "shell/sdk/core/ZephType.h"

namespace ZephSDK {

class ZephEntity;
struct ZephList;

struct ZephEnumValue {
    const ZephType* type;
    std::int64_t value;
};

using ZephValue = std::variant<std::monostate, std::string, std::int32_t, std::int64_t, float, double, bool,
                               ZephEnumValue, std::shared_ptr<ZephEntity>, std::shared_ptr<ZephList>>;

struct ZephList {
    explicit ZephList(const ZephType& elementType) : elementType(&elementType) {}
    const ZephType* elementType;
    std::vector<ZephValue> items;
};

inline bool IsNullValue(const ZephValue& v) {
    if (std::holds_alternative<std::monostate>(v)) return true;
    if (auto* e = std::get_if<std::shared_ptr<ZephEntity>>(&v)) return *e == nullptr;
    if (auto* l = std::get_if<std::shared_ptr<ZephList>>(&v)) return *l == nullptr;
    return false;
}

// The value's own type (null values have none).
const ZephType* RuntimeTypeOf(const ZephValue& v);
// Text form: booleans "True"/"False", numbers plain decimal, enumerations their name, records their JSON,
// lists as listToString writes them; null for a null value.
ZephText TextOf(const ZephValue& v);

}  // namespace ZephSDK
