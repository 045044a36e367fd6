#pragma once
// The property table of a record class: its name, base class, factory and declared properties.
// `properties()` lists them as the mapping walks them: the class's own first, then its base's, and so on.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/sdk/core/ZephFields.h"
#include "shell/sdk/core/ZephProperty.h"
#include "shell/sdk/core/ZephType.h"

namespace ZephSDK {

class ZephEntity;

class ZephClass {
public:
    using Factory = std::shared_ptr<ZephEntity> (*)();

    ZephClass(std::string name, const ZephClass* base, Factory create, std::vector<ZephProperty> own);
    ZephClass(const ZephClass&) = delete;
    ZephClass& operator=(const ZephClass&) = delete;

    // Builds the table of record class T deriving from Base (the entity class itself passes Base = void).
    template <typename T, typename Base>
    static ZephClass Define(std::string name, std::vector<ZephProperty> own = {}) {
        const ZephClass* base = nullptr;
        if constexpr (!std::is_void_v<Base>) base = &Base::Class();
        return ZephClass(std::move(name), base, [] { return std::shared_ptr<ZephEntity>(std::make_shared<T>()); },
                         std::move(own));
    }
    ZephClass(ZephClass&&) = delete;

    const std::string& name() const { return name_; }
    const ZephClass* base() const { return base_; }
    const std::vector<const ZephProperty*>& properties() const { return all_; }
    const ZephType& type() const { return type_; }
    std::shared_ptr<ZephEntity> Create() const { return create_(); }
    // This class or one derived from `other`.
    bool IsSubclassOf(const ZephClass& other) const;

private:
    std::string name_;
    const ZephClass* base_;
    Factory create_;
    std::vector<ZephProperty> own_;
    std::vector<const ZephProperty*> all_;
    ZephType type_;
};

}  // namespace ZephSDK

// The common members of a record class: constructors (the text one reads JSON after the fields exist),
// the class table and the text conversion, and the start of its ZEPH_FIELD list. The class defines
// `Class()` with its property table (ZephFields<Name>() when its fields are ZEPH_FIELDs).
#define ZEPH_RECORD(Name)                                                                              \
public:                                                                                                \
    Name() = default;                                                                                  \
    explicit Name(const ::ZephSDK::ZephText& jsonStr) { fromJson(jsonStr); }                           \
    static const ::ZephSDK::ZephClass& Class();                                                        \
    const ::ZephSDK::ZephClass& zephClass() const override { return Class(); }                        \
    static std::shared_ptr<Name> FromJson(const ::ZephSDK::ZephText& jsonStr) {                        \
        return std::make_shared<Name>(jsonStr);                                                        \
    }                                                                                                  \
    ZEPH_FIELDS_BEGIN(Name)

