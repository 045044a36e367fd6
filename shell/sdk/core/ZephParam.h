#pragma once
// Parameters and results of SDK calls. Reading a text that is not a JSON object keeps it whole as the
// "_result_" member, so plain answers survive the trip.
#include <string_view>

#include "shell/sdk/core/ZephEntity.h"

namespace ZephSDK {

class ZephParam : public ZephEntity {
public:
    static constexpr std::string_view KEY_ID = "_id_";
    static constexpr std::string_view KEY_API = "_api_";
    static constexpr std::string_view KEY_KEEP = "_keep_";
    static constexpr std::string_view KEY_RESULT = "_result_";

    ZephParam() = default;
    explicit ZephParam(const ZephText& jsonStr) { ZephParam::fromJson(jsonStr); }

    static const ZephClass& Class();
    const ZephClass& zephClass() const override { return Class(); }

    void fromJson(const ZephText& jsonStr) override;

    ZephParam& putResult(const ZephText& result) {
        put(KEY_RESULT, result);
        return *this;
    }
    ZephText getReslut() const { return get(KEY_RESULT); }
    template <typename T>
    T getReslut(T defaultValue) const {
        return get<T>(KEY_RESULT, std::move(defaultValue));
    }
    ZephParam& putResultObj(ZephValue result) {
        putObj(KEY_RESULT, std::move(result));
        return *this;
    }
    ZephValue getReslutObj() const { return getObj(KEY_RESULT); }

    // Conversions: null stays null; text gives a new parameter read from it.
    static std::shared_ptr<ZephParam> FromJson(const ZephText& jsonStr) { return std::make_shared<ZephParam>(jsonStr); }
};

}  // namespace ZephSDK
