/*
 * Derives a type descriptor or a text form from a value by visiting the variant. Both visitors
 * need one overload per alternative, so a new alternative in ZephValue has to be added to each.
 * Null comes in two forms, monostate and an empty shared pointer, and both give a null result.
 */
#include "shell/sdk/core/ZephValue.h"

#include "shell/sdk/core/ZephEntity.h"

namespace ZephSDK {

const ZephType* RuntimeTypeOf(const ZephValue& v) {
    struct Visitor {
        const ZephType* operator()(std::monostate) const { return nullptr; }
        const ZephType* operator()(const std::string&) const { return &ZephType::Text(); }
        const ZephType* operator()(std::int32_t) const { return &ZephType::Int32(); }
        const ZephType* operator()(std::int64_t) const { return &ZephType::Int64(); }
        const ZephType* operator()(float) const { return &ZephType::Float32(); }
        const ZephType* operator()(double) const { return &ZephType::Float64(); }
        const ZephType* operator()(bool) const { return &ZephType::Boolean(); }
        const ZephType* operator()(const ZephEnumValue& e) const { return e.type; }
        const ZephType* operator()(const std::shared_ptr<ZephEntity>& e) const {
            // zephClass() is virtual, so a ZephResult held through a base pointer reports its own
            // class.
            return e ? &e->zephClass().type() : nullptr;
        }
        const ZephType* operator()(const std::shared_ptr<ZephList>& l) const {
            // The type comes from the list's declared element type, not from its items, so an
            // empty list has one too.
            return l ? &ZephType::ListOf(*l->elementType) : nullptr;
        }
    };
    return std::visit(Visitor{}, v);
}

ZephText TextOf(const ZephValue& v) {
    struct Visitor {
        ZephText operator()(std::monostate) const { return std::nullopt; }
        ZephText operator()(const std::string& s) const { return s; }
        ZephText operator()(std::int32_t i) const { return std::to_string(i); }
        ZephText operator()(std::int64_t i) const { return std::to_string(i); }
        ZephText operator()(float f) const { return NumberText::FormatFloat(f); }
        ZephText operator()(double d) const { return NumberText::FormatDouble(d); }
        ZephText operator()(bool b) const { return std::string(b ? "True" : "False"); }
        ZephText operator()(const ZephEnumValue& e) const {
            // The first enumerator with the number wins when two share it; a number without a
            // name, say 7, comes out as "7".
            for (const auto& en : e.type->enumerators)
                if (en.value == e.value) return en.name;
            return std::to_string(e.value);
        }
        ZephText operator()(const std::shared_ptr<ZephEntity>& e) const {
            return e ? ZephText(e->toJson()) : std::nullopt;
        }
        ZephText operator()(const std::shared_ptr<ZephList>& l) const {
            return l ? ZephText(JsonImplWithNodeTree::listToString(l.get())) : std::nullopt;
        }
    };
    return std::visit(Visitor{}, v);
}

namespace detail {
// Converting the int32 value 5 to Boolean reads "Object of type 'Int32' cannot be converted to
// type 'Boolean'."; a null value is named 'null'.
std::string CannotConvert(const ZephValue& from, const ZephType& to) {
    const ZephType* t = RuntimeTypeOf(from);
    return "Object of type '" + (t ? t->name : std::string("null")) + "' cannot be converted to type '" + to.name + "'.";
}
}  // namespace detail

}  // namespace ZephSDK
