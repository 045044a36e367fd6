/*
 * Maps JSON onto entities and entities back to JSON. Reading takes the JSON members one by one and
 * offers each to the entity's properties by alias or name; unless an ignore marker was met, a
 * member that no property takes goes to the entity's open maps. Nested objects come back through
 * the same reader. Writing puts out the properties first, then the open texts, then the open
 * objects, so an open key that clashes with an earlier one replaces its value in place. Trouble
 * with a single member is logged and the remaining members are still handled.
 */
#include "shell/sdk/core/JsonImplWithNodeTree.h"

#include <algorithm>

#include "engine/log/Debug.h"
#include "shell/sdk/core/ZephCompactWriter.h"
#include "shell/sdk/core/ZephEntity.h"
#include "shell/sdk/core/ZephParam.h"

namespace ZephSDK {
namespace {

constexpr std::size_t kMaxAliases = 100;

// Appends the parts between bars until out holds limit entries, counting those already there; the
// remainder is dropped. "a|b" gives "a" and "b", and an empty key gives one empty string. With an
// empty out and a positive limit there is therefore at least one entry, which the front() calls in
// the writer depend on.
void SplitKeys(std::string_view key, std::vector<std::string>& out, std::size_t limit) {
    std::size_t start = 0;
    while (out.size() < limit) {
        std::size_t bar = key.find('|', start);
        out.emplace_back(key.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
}

// Without a bar, find gives npos and substr returns the whole key.
std::string FirstKey(std::string_view key) { return std::string(key.substr(0, key.find('|'))); }

// Reading and writing have their own ignore markers, so a property can be written but not read, or
// the reverse; JsonKeyIgnoreAttribute blocks both.
bool IsReadIgnore(const ZephMarkerType* t) {
    return t == &Markers::JsonKeyIgnoreAttribute || t == &Markers::JsonKeyInIgnoreAttribute;
}
bool IsWriteIgnore(const ZephMarkerType* t) {
    return t == &Markers::JsonKeyIgnoreAttribute || t == &Markers::JsonKeyOutIgnoreAttribute;
}

// A new ZephParam holding what reading this node's compact text would give: an object is read member by
// member, anything else goes through ZephParam::fromJson (which keeps non-object text as "_result_").
std::shared_ptr<ZephParam> ParamFromNode(JSONNode node) {
    auto p = std::make_shared<ZephParam>();
    if (node.IsObject()) JsonImplWithNodeTree::JSONObjectToZephEntity(node, p.get());
    else p->fromJson(node.ToString());
    return p;
}

// Open-map storage of a member no property took (reading step 4).
void StoreOpenMember(ZephEntity& obj, const std::string& key, JSONNode node) {
    if (node.IsObject()) {
        obj.putObj(key, std::static_pointer_cast<ZephEntity>(ParamFromNode(node)));
        return;
    }
    if (node.IsArray()) {
        // With no element to take a type from, an empty array is not stored at all, and the key
        // stays unknown to the entity.
        if (node.Count() == 0) return;
        // The first element alone decides the list's type and the others are converted to it: [1,
        // 2.5] becomes an Int32 list of 1 and 2, while [2.5, 1] becomes a Float64 list.
        JSONNode first = node[std::size_t{0}];
        std::shared_ptr<ZephList> list;
        if (first.IsString()) {
            list = std::make_shared<ZephList>(ZephType::Text());
            node.ForEachElement([&](JSONNode e) { list->items.emplace_back(e.Value()); });
        } else if (first.IsNumber()) {
            if (first.Value().find('.') != std::string::npos) {
                list = std::make_shared<ZephList>(ZephType::Float64());
                node.ForEachElement([&](JSONNode e) { list->items.emplace_back(e.AsDouble()); });
            } else {
                list = std::make_shared<ZephList>(ZephType::Int32());
                node.ForEachElement([&](JSONNode e) { list->items.emplace_back(e.AsInt()); });
            }
        } else if (first.IsBoolean()) {
            list = std::make_shared<ZephList>(ZephType::Boolean());
            node.ForEachElement([&](JSONNode e) { list->items.emplace_back(e.AsBool()); });
        } else if (first.IsObject()) {
            list = std::make_shared<ZephList>(ZephParam::Class().type());
            node.ForEachElement([&](JSONNode e) {
                list->items.emplace_back(std::static_pointer_cast<ZephEntity>(ParamFromNode(e)));
            });
        }
        // An array that starts with null or another array has no list type here; its key is kept
        // with a null value.
        obj.putObj(key, list ? ZephValue(std::move(list)) : ZephValue());
        return;
    }
    // Remaining scalars are kept as text, so 5 is stored as "5" and true as "True".
    obj.put(key, node.Value());
}

// The entity's class lists its properties; looks up the class's value-type override for one of them.
const ZephType& ReadType(const ZephEntity& obj, const ZephProperty& prop) {
    // An override that could not be assigned to the declared type is passed over, and the declared
    // type stands.
    if (const ZephType* over = obj.getParseKeyType(prop.name); over && over->IsAssignableTo(*prop.type)) return *over;
    return *prop.type;
}

}  // namespace

void JsonImplWithNodeTree::LogErr(std::string_view str) { engine::Debug::Log(str); }

// A null list gives "[]". The comma is written before the item is looked at, so an item without
// text still keeps its place between commas.
std::string JsonImplWithNodeTree::listToString(const ZephList* list) {
    std::string out = "[";
    if (list != nullptr) {
        bool first = true;
        for (const auto& item : list->items) {
            if (!first) out += ',';
            first = false;
            if (auto text = TextOf(item)) out += *text;
        }
    }
    out += ']';
    return out;
}

// The result is never null: null text, malformed text and a root that is not an array all give an
// empty list of the asked type.
std::shared_ptr<ZephList> JsonImplWithNodeTree::parseList(const ZephType& elementType, const ZephText& jsonArrStr) {
    auto list = std::make_shared<ZephList>(elementType);
    if (!jsonArrStr) return list;
    JSONTree tree = JSONTree::Parse(*jsonArrStr);
    JSONNode root = tree.root();
    if (!root.IsArray()) return list;
    if (elementType.IsRecord()) {
        root.ForEachElement([&](JSONNode e) {
            auto item = elementType.recordClass->Create();
            // A non-object element is left to the record's own fromJson: a string is passed as its
            // content without the quotes, and an array, whose Value() is empty, as its compact
            // text.
            if (e.IsObject()) JSONObjectToZephEntity(e, item.get());  // same as reading its compact text
            else item->fromJson(e.Value().empty() ? e.ToString() : e.Value());
            list->items.emplace_back(std::move(item));
        });
        return list;
    }
    root.ForEachElement([&](JSONNode e) {
        ZephValue v;
        // Elements are dropped only when the type itself cannot be read as a single value;
        // unsuitable content still adds a default such as 0.
        if (JSONNodeToBaseType(e, elementType, v)) list->items.push_back(std::move(v));
    });
    return list;
}

void JsonImplWithNodeTree::JsonStringToZephEntity(const ZephText& jsonStr, ZephEntity* obj) {
    // The shortest object, "{}", has two characters, so anything shorter leaves the entity as it
    // was.
    if (!jsonStr || jsonStr->size() < 2) return;
    JSONTree tree = JSONTree::Parse(*jsonStr);
    if (!tree.ok()) {
        // The text itself is not logged: SDK answers carry tokens.
        LogErr("ZephJson parse error: " + tree.error() + " (" + std::to_string(jsonStr->size()) + " bytes)");
        return;
    }
    if (!tree.root().IsObject()) return;
    JSONObjectToZephEntity(tree.root(), obj);
}

std::string JsonImplWithNodeTree::ZephEntityToJsonString(const ZephEntity* obj, bool withNull,
                                                         const ZephMarkerType* jsonOutAttrType) {
    if (obj != nullptr && !withNull) {
        std::string out;
        // out lives in this block only, so whatever a refused attempt wrote is dropped before the
        // tree is built.
        if (ZephCompactWriter::TryWrite(*obj, out)) return out;
    }
    return ZephEntityToJSONObject(obj, withNull, jsonOutAttrType).ToString();
}

// Each member goes to the first property, in class order, whose alias or own name equals the key
// without regard to case. Properties that no member names keep their values, so reading into a
// filled entity merges.
void JsonImplWithNodeTree::JSONObjectToZephEntity(JSONNode json, ZephEntity* obj) {
    if (obj == nullptr || !json.IsObject()) return;
    const auto& props = obj->zephClass().properties();
    const ZephMarkerType* nominatedKey = obj->getCustomAttributeJsonKey();
    const ZephMarkerType* nominatedIn = obj->getCustomAttributeJsonKeyIn();
    std::vector<std::string> aliases;
    json.ForEachMember([&](const std::string& key, JSONNode node) {
        // A JSON null does not clear anything: the property keeps its value and no open member is
        // made.
        if (node.IsNull()) return;
        // Lives for one JSON member and is not reset between properties, so their order matters. A
        // marked property listed before the ignoring one can still match; after it, only
        // properties without markers can.
        bool ignoreSeen = false;
        for (const ZephProperty* prop : props) {
            const ZephType& type = ReadType(*obj, *prop);
            bool matches = false;
            if (!prop->markers.empty()) {
                aliases.clear();
                for (const auto& m : prop->markers) {
                    if (IsReadIgnore(m.type)) {
                        ignoreSeen = true;
                        break;
                    }
                    // Aliases of all accepted markers are pooled, so kMaxAliases bounds the
                    // property's total and not each marker.
                    if (m.type == &Markers::JsonKeyAttribute || m.type == &Markers::JsonKeyInAttribute ||
                        (nominatedKey && m.type == nominatedKey) || (nominatedIn && m.type == nominatedIn))
                        SplitKeys(m.Key, aliases, kMaxAliases);
                }
                // Once an ignore marker was met for this member, every marked property is passed over.
                if (ignoreSeen) continue;
                matches = std::any_of(aliases.begin(), aliases.end(),
                                      [&](const std::string& a) { return CaseFold::Equals(a, key); });
            }
            // The property's own name counts even when it has aliases: a property named userId
            // with the alias "uid" takes either key.
            if (!matches && !CaseFold::Equals(prop->name, key)) continue;

            ZephValue value;
            if (!JSONNodeToBaseType(node, type, value)) {
                std::optional<ZephValue> listValue;
                // False means the property's type is neither a readable single value nor a list,
                // and the search goes on with the later properties. True with listValue empty
                // means a list was wanted but the JSON is no array, which ends the search for this
                // member.
                if (!JSONNodeToList(node, type, listValue)) {
                    LogErr("ZephJson not surpport type: " + type.name);
                    continue;
                }
                if (!listValue) {
                    LogErr("ZephJson SetValue(" + obj->zephClass().name() + ", ) err: the JSON value of \"" + key +
                           "\" is not an array");
                    return;  // member abandoned
                }
                value = std::move(*listValue);
            }
            std::string err;
            // A failed assignment is only logged; the member still counts as taken and does not
            // reach the open maps.
            if (!prop->set(*obj, value, err)) {
                LogErr("ZephJson SetValue(" + obj->zephClass().name() + ", " + TextOf(value).value_or("") +
                       ") err: " + err);
            }
            return;  // taken (or abandoned after a failed assignment)
        }
        // Once an ignoring property was passed, a member that nothing took is dropped and not kept
        // as an open member.
        if (ignoreSeen) return;
        StoreOpenMember(*obj, key, node);
    });
}

// The result says whether the type can be read as a single value, not whether the content suited
// it. Unsuitable content still returns true with a default, while lists and records that are not
// derived return false and leave out untouched.
bool JsonImplWithNodeTree::JSONNodeToBaseType(JSONNode node, const ZephType& type, ZephValue& out) {
    switch (type.kind) {
        case ZephTypeKind::Text:
            // An object is kept as its compact JSON, but an array has no text value and gives an
            // empty string.
            out = node.IsObject() ? node.ToString() : node.Value();
            return true;
        case ZephTypeKind::Int32: out = node.AsInt(); return true;
        case ZephTypeKind::Float32: out = node.AsFloat(); return true;
        case ZephTypeKind::Float64: out = node.AsDouble(); return true;
        case ZephTypeKind::Int64: {
            std::int64_t v = 0;
            // Read from the digits and not through the float view, because a double is exact only
            // up to 53 bits: 9007199254740993 would turn into 9007199254740992. Text that does not
            // parse gives 0.
            if (!NumberText::ParseInt64(node.Value(), v)) v = 0;
            out = v;
            return true;
        }
        case ZephTypeKind::Boolean:
            if (node.IsString()) {
                std::string t = node.Value();
                out = (t == "1" || CaseFold::Equals(t, "true"));
            } else if (node.IsNumber()) {
                // Stricter than JSONNode::AsBool, which takes any non-zero number: here 2 is
                // false, and 1.9 is true because it truncates to 1.
                out = node.AsInt() == 1;
            } else {
                out = node.AsBool();
            }
            return true;
        case ZephTypeKind::Record: {
            if (!type.IsDerivedRecord()) return false;
            auto item = type.recordClass->Create();
            if (node.IsObject()) JSONObjectToZephEntity(node, item.get());  // same as reading its compact text
            else item->fromJson(node.Value());
            out = std::move(item);
            return true;
        }
        case ZephTypeKind::Enum: {
            std::string t = node.Value();
            // Names are tried before numbers, ignoring case. A number is not checked against the
            // enumerators, so one that none of them has is kept, and text that is neither gives 0.
            // The value refers to type by address, so type must outlive it.
            for (const auto& e : type.enumerators) {
                if (CaseFold::Equals(e.name, t)) {
                    out = ZephEnumValue{&type, e.value};
                    return true;
                }
            }
            std::int64_t v = 0;
            if (!NumberText::ParseInt64(t, v)) v = 0;
            out = ZephEnumValue{&type, v};
            return true;
        }
        default: return false;
    }
}

// Returns false only for a type that is not a list. For a list type it returns true, and out stays
// empty when the node is not an array, which lets the caller tell the two cases apart.
bool JsonImplWithNodeTree::JSONNodeToList(JSONNode node, const ZephType& type, std::optional<ZephValue>& out) {
    if (!type.IsList()) return false;
    out.reset();
    if (node.IsNull() || !node.IsArray()) return true;
    const ZephType& element = *type.element;
    auto list = std::make_shared<ZephList>(element);
    node.ForEachElement([&](JSONNode e) {
        if (element.IsDerivedRecord()) {
            auto item = element.recordClass->Create();
            // The reader ignores anything but an object, so a null or scalar element yields a
            // freshly created record and later elements keep their positions.
            JSONObjectToZephEntity(e, item.get());
            list->items.emplace_back(std::move(item));
            return;
        }
        ZephValue v;
        if (JSONNodeToBaseType(e, element, v)) list->items.push_back(std::move(v));
    });
    out = ZephValue(std::move(list));
    return true;
}

// Returns whether the kind is handled, not whether something was written: a null value with
// withNull off adds nothing and still returns true. A value holding another alternative than the
// declared kind is treated like a null. When json is an array, Add appends and the key has no
// effect.
bool JsonImplWithNodeTree::BaseTypeAddToJSONNode(JSONTree& json, const ZephType& type, std::string_view key,
                                                 const ZephValue& val, bool withNull,
                                                 const ZephMarkerType* jsonOutAttrType) {
    auto addNull = [&] {
        if (withNull) json.Add(key, JSONTree::Null());
    };
    switch (type.kind) {
        case ZephTypeKind::Text:
            if (auto* s = std::get_if<std::string>(&val)) json.Add(key, JSONTree::String(*s));
            else addNull();
            return true;
        case ZephTypeKind::Int32:
            if (auto* v = std::get_if<std::int32_t>(&val)) json.Add(key, JSONTree::Integer(*v));
            else addNull();
            return true;
        case ZephTypeKind::Int64:
            if (auto* v = std::get_if<std::int64_t>(&val)) json.Add(key, JSONTree::Integer(*v));
            else addNull();
            return true;
        case ZephTypeKind::Float32:
            // Through the text form, so 0.1f is written as 0.1.
            if (auto* v = std::get_if<float>(&val)) json.Add(key, JSONTree::NumberFromText(NumberText::FormatFloat(*v)));
            else addNull();
            return true;
        case ZephTypeKind::Float64:
            if (auto* v = std::get_if<double>(&val)) json.Add(key, JSONTree::Number(*v));
            else addNull();
            return true;
        case ZephTypeKind::Boolean:
            if (auto* v = std::get_if<bool>(&val)) json.Add(key, JSONTree::Bool(*v));
            else addNull();
            return true;
        case ZephTypeKind::Record:
            if (auto* e = std::get_if<std::shared_ptr<ZephEntity>>(&val); e && *e)
                json.Add(key, ZephEntityToJSONObject(e->get(), withNull, jsonOutAttrType));
            else addNull();
            return true;
        case ZephTypeKind::Enum:
            // Written as the number, which the reader takes back through its numeric fallback.
            if (auto* v = std::get_if<ZephEnumValue>(&val)) json.Add(key, JSONTree::Integer(v->value));
            return true;
        default: return false;
    }
}

bool JsonImplWithNodeTree::ListAddToJSONNode(JSONTree& json, const ZephType& type, std::string_view key,
                                             const ZephValue& val, bool withNull,
                                             const ZephMarkerType* jsonOutAttrType) {
    if (!type.IsList()) return false;
    auto* l = std::get_if<std::shared_ptr<ZephList>>(&val);
    if (l == nullptr || *l == nullptr) {
        if (withNull) json.Add(key, JSONTree::Null());
        return true;
    }
    JSONTree arr = JSONTree::Array();
    // The empty key is ignored because arr is an array. The result is not looked at, so items of a
    // type the single-value writer refuses, such as lists in lists, are left out, as are null
    // items unless withNull is set.
    for (const auto& item : (*l)->items) BaseTypeAddToJSONNode(arr, *type.element, {}, item, withNull, jsonOutAttrType);
    json.Add(key, std::move(arr));
    return true;
}

JSONTree JsonImplWithNodeTree::ZephEntityToJSONObject(const ZephEntity* obj, bool withNull,
                                                      const ZephMarkerType* jsonOutAttrType) {
    JSONTree json = JSONTree::Object();
    if (obj == nullptr) return json;
    const ZephMarkerType* nominatedOut = obj->getCustomAttributeJsonKeyOut();
    const ZephMarkerType* nominatedKey = obj->getCustomAttributeJsonKey();
    bool propertyWritten = false;
    std::vector<std::string> aliases;
    for (const ZephProperty* prop : obj->zephClass().properties()) {
        ZephValue value = prop->get(*obj);
        // Possible keys by source: listA from the marker the caller asked for, listB from the
        // entity's nominated output marker, keyC from its nominated key marker, listE from
        // JsonKeyOutAttribute and keyD from JsonKeyAttribute. They are collected first because the
        // choice below goes by rank, A, B, C, E, D and then the property's name, whatever the
        // order of the markers.
        std::optional<std::vector<std::string>> listA, listB, listE;
        std::string keyC, keyD;
        bool sawKey = false, removed = false;
        for (const auto& m : prop->markers) {
            if (jsonOutAttrType && m.type == jsonOutAttrType) {
                listA.emplace();
                SplitKeys(m.Key, *listA, kMaxAliases);
            } else if (nominatedOut && m.type == nominatedOut) {
                listB.emplace();
                SplitKeys(m.Key, *listB, kMaxAliases);
            } else if (nominatedKey && m.type == nominatedKey) {
                keyC = FirstKey(m.Key);
            } else if (IsWriteIgnore(m.type)) {
                removed = true;
                break;
            } else if (m.type == &Markers::JsonKeyAttribute) {
                keyD = FirstKey(m.Key);
                sawKey = true;
            } else if (m.type == &Markers::JsonKeyOutAttribute) {
                listE.emplace();
                SplitKeys(m.Key, *listE, kMaxAliases);
                // Ends the scan, so markers listed after this one have no effect, an ignore marker
                // included.
                break;
            }
        }
        if (removed) continue;
        const std::vector<std::string>* aliasList = nullptr;
        std::string key;
        // front() is valid because SplitKeys leaves at least one entry in a new list; an empty
        // first alias passes the choice on to the next source.
        if (listA && !listA->front().empty()) aliasList = &*listA;
        else if (listB && !listB->front().empty()) aliasList = &*listB;
        else if (!keyC.empty()) key = keyC;
        else if (listE && !listE->front().empty()) aliasList = &*listE;
        else if (sawKey) key = keyD.empty() ? prop->name : keyD;
        else key = prop->name;
        if (aliasList) key = aliasList->front();

        auto write = [&](std::string_view k) {
            return BaseTypeAddToJSONNode(json, *prop->type, k, value, withNull, jsonOutAttrType) ||
                   ListAddToJSONNode(json, *prop->type, k, value, withNull, jsonOutAttrType);
        };
        bool accepted = write(key);
        // Each further alias gets the same value, so the key "id|uid" writes both "id" and "uid".
        // Sources that keep only a first key write one member.
        if (aliasList && aliasList->size() >= 2)
            for (std::size_t i = 1; i < aliasList->size(); ++i) accepted = write((*aliasList)[i]);
        if (!accepted) LogErr("ZephJson not surpport type: " + prop->type->name);
        // Set even if a null was left out or the type was refused; that costs the open members a
        // search but cannot let a duplicate key through.
        propertyWritten = true;
    }

    // Open keys are unique among themselves, so only a clash with a property or a text member needs the
    // replacing add (which searches); the rest are appended.
    const auto& texts = obj->getDictionary();
    for (const auto& [k, v] : texts) {
        JSONTree member = v ? JSONTree::String(*v) : JSONTree::Null();
        if (!v && !withNull) continue;
        if (propertyWritten) json.Add(k, std::move(member));
        else json.AddNew(k, std::move(member));
    }
    for (const auto& [k, v] : obj->getDictionaryObj()) {
        if (IsNullValue(v)) {
            if (withNull) json.Add(k, JSONTree::Null());
            continue;
        }
        // Open members have no declared type, so the type is taken from the value itself.
        const ZephType* t = RuntimeTypeOf(v);
        if (propertyWritten || texts.Contains(k)) {
            if (!BaseTypeAddToJSONNode(json, *t, k, v, withNull, jsonOutAttrType) &&
                !ListAddToJSONNode(json, *t, k, v, withNull, jsonOutAttrType))
                LogErr("\nZephJson not surpport type: " + t->name);
            continue;
        }
        // The writers add through Add, which searches the whole target for the key. Writing into
        // an empty scratch object and moving the value over with AddNew keeps that search from
        // growing with every open member.
        JSONTree one = JSONTree::Object();
        if (!BaseTypeAddToJSONNode(one, *t, k, v, withNull, jsonOutAttrType) &&
            !ListAddToJSONNode(one, *t, k, v, withNull, jsonOutAttrType)) {
            LogErr("\nZephJson not surpport type: " + t->name);
            continue;
        }
        auto& members = one.raw().get_ref<JSONTree::Json::object_t&>();
        // Stays empty when the writer accepted the type but had nothing to add, and then the key
        // is left out.
        if (!members.empty()) json.AddNew(k, JSONTree(std::move(members.front().second)));
    }
    return json;
}

}  // namespace ZephSDK
