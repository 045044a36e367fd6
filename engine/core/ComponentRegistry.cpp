/*
 * Holds one process-wide table of component types, filled through Add and searched by name or by
 * an object's runtime type. A search by type takes two steps: the type gives a name, and the name
 * gives the full entry. IsA and SetField build on these searches to reach registered base types
 * too.
 */
#include "engine/core/ComponentRegistry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <unordered_map>

namespace engine {
namespace {

struct Registry {
    std::map<std::string, ComponentTypeInfo, std::less<>> byName;
    std::unordered_map<std::type_index, std::string> nameByType;
};

// A function-local static, because registrations run from static initialisers in other source
// files, possibly before a plain global here would be built.
Registry& Reg() {
    static Registry r;
    return r;
}

// Falls back to the mangled name when demangling fails. The result buffer comes from malloc, hence
// std::free as deleter.
std::string Demangled(const std::type_info& t) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> s(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && s ? s.get() : t.name();
    const auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace

const FieldInfo* ComponentTypeInfo::FindField(std::string_view field) const {
    for (auto& f : fields)
        if (f.name == field) return &f;
    return nullptr;
}

void ComponentRegistry::Add(ComponentTypeInfo info) {
    auto& r = Reg();
    r.nameByType[info.type] = info.name;
    // The key needs its own copy, since info is moved into the map in the same call.
    auto name = info.name;
    r.byName.insert_or_assign(std::move(name), std::move(info));
}

const ComponentTypeInfo* ComponentRegistry::Find(std::string_view name) {
    auto& r = Reg();
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : &it->second;
}

const ComponentTypeInfo* ComponentRegistry::Of(const Component& c) {
    auto& r = Reg();
    auto it = r.nameByType.find(typeid(c));
    return it == r.nameByType.end() ? nullptr : Find(it->second);
}

std::string ComponentRegistry::NameOf(const Component& c) {
    if (const auto* info = Of(c)) return info->name;
    return Demangled(typeid(c));
}

bool ComponentRegistry::IsA(const Component& c, std::string_view name) {
    const auto* info = Find(name);
    if (info) return info->isInstance(c);
    return NameOf(c) == name;
}

bool ComponentRegistry::SetField(Component& c, std::string_view field, const FieldValue& value) {
    // The concrete type's own table first, then every registered type the component is an instance of.
    if (const auto* own = Of(c))
        if (const auto* f = own->FindField(field)) return f->set(c, value);
    // Types are visited in name order, so if two bases share a field name, the alphabetically
    // first wins.
    for (auto& [name, info] : Reg().byName) {
        if (!info.isInstance(c)) continue;
        if (const auto* f = info.FindField(field)) return f->set(c, value);
    }
    return false;
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> out;
    for (auto& [name, info] : Reg().byName) out.push_back(name);
    return out;
}

}  // namespace engine
