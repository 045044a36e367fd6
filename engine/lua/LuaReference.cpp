/*
 * Renders the bindings registered in a Lua environment as Markdown tables. LuaReference takes the
 * classes from the environment's core, sorts them, and hands the globals and then each class's
 * member list to WriteMembers, which appends one table row per distinct entry to a shared output
 * string. Type names are not stored as text: the signatures hold functions that are called with
 * the state to produce them.
 */
#include "engine/lua/LuaReference.h"

#include "engine/lua/LuaBox.h"
#include "engine/lua/LuaCore.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace engine {

namespace {

// Argument names are optional and may be fewer than the parameters; an unnamed one shows only its
// type. Two number parameters with the single name "x" give "x: number, number".
std::string Arguments(lua_State* L, const LuaSignature& sig) {
    std::string out;
    for (std::size_t i = 0; i < sig.params.size(); ++i) {
        if (i) out += ", ";
        if (i < sig.argNames.size() && !sig.argNames[i].empty()) out += sig.argNames[i] + ": ";
        out += sig.params[i](L);
    }
    return out;
}

// A signature without a result function gets a dash, so the cell is not left blank.
std::string Result(lua_State* L, const LuaSignature& sig) { return sig.result ? sig.result(L) : "–"; }

std::string Code(const std::string& s) { return "`" + s + "`"; }

std::string Row(const std::string& member, const std::string& kind, const std::string& args, const std::string& result) {
    return "| " + member + " | " + kind + " | " + args + " | " + result + " |\n";
}

// Properties are one row: their type from the getter, "read/write" when a setter exists.
struct Property {
    std::string type;
    bool readable = false;
    bool writable = false;
};

// Works in two passes over the same list: the first merges getters and setters by name, the second
// writes rows in binding order. `owner` prefixes constructors, statics and enums, while `self`
// stands for an instance in methods and properties.
void WriteMembers(lua_State* L, const std::string& owner, const std::string& self,
                  const std::vector<LuaMemberInfo>& members, std::string& out) {
    // Instance and static properties are kept apart, so one name can be used for both without
    // their types or access mixing.
    std::map<std::string, Property> properties, statics;
    for (const auto& m : members) {
        if (m.kind == LuaMemberKind::Getter || m.kind == LuaMemberKind::StaticGetter) {
            auto& p = (m.kind == LuaMemberKind::Getter ? properties : statics)[m.name];
            p.readable = true;
            p.type = Result(L, m.signature);
        } else if (m.kind == LuaMemberKind::Setter || m.kind == LuaMemberKind::StaticSetter) {
            auto& p = (m.kind == LuaMemberKind::Setter ? properties : statics)[m.name];
            p.writable = true;
            // The getter's type wins whichever accessor comes first, because a getter overwrites
            // it and a setter fills it only when empty. The setter's last parameter is taken as
            // the assigned value.
            if (p.type.empty() && !m.signature.params.empty()) p.type = m.signature.params.back()(L);
        }
    }
    // Duplicates are judged by the whole row text. Overloads with different arguments therefore
    // keep separate rows, while the getter and setter of one property produce the same row and it
    // is written once, where the first of them was bound.
    std::set<std::string> written;
    auto once = [&](const std::string& row) {
        if (written.insert(row).second) out += row;
    };
    auto access = [](const Property& p) { return p.writable ? (p.readable ? "read/write" : "write-only") : "read-only"; };
    // Globals have no owner, so their names stand bare; a member Max of class Foo becomes
    // "Foo.Max".
    const std::string prefix = owner.empty() ? "" : owner + ".";
    for (const auto& m : members) {
        const std::string args = Arguments(L, m.signature);
        switch (m.kind) {
            case LuaMemberKind::Constructor:
                once(Row(Code(owner + "()"), "constructor", args, Result(L, m.signature)));
                break;
            case LuaMemberKind::Method:
                once(Row(Code(self + ":" + m.name + "()"), "method", args, Result(L, m.signature)));
                break;
            case LuaMemberKind::Static:
                once(Row(Code(prefix + m.name + "()"), "function", args, Result(L, m.signature)));
                break;
            case LuaMemberKind::Meta:
                once(Row(Code(m.name), "operator", args, Result(L, m.signature)));
                break;
            case LuaMemberKind::Getter:
            case LuaMemberKind::Setter: {
                // The merged entry already knows about accessors bound later in the list, so the
                // access text is right even on the first of the two.
                const Property& p = properties[m.name];
                once(Row(Code(self + "." + m.name), std::string("property, ") + access(p), "", p.type));
                break;
            }
            case LuaMemberKind::StaticGetter:
            case LuaMemberKind::StaticSetter: {
                const Property& p = statics[m.name];
                once(Row(Code(prefix + m.name), std::string("static property, ") + access(p), "", p.type));
                break;
            }
            case LuaMemberKind::Enum: {
                // Enums have no arguments, so the value names fill that column, joined by commas.
                std::string values;
                for (const auto& v : m.enumValues) values += (values.empty() ? "" : ", ") + v;
                once(Row(Code(prefix + m.name), "enum", values, "integer"));
                break;
            }
        }
    }
}

const char* kHeader = "| Member | Kind | Arguments | Result |\n|---|---|---|---|\n";

}  // namespace

std::string LuaReference(lua_State* L) {
    lua_detail::LuaCore& core = lua_detail::CoreOf(L);
    std::vector<const LuaClassInfo*> classes;
    for (const auto& [key, cls] : core.classes) classes.push_back(cls.get());
    // Sorting by name keeps the output independent of the order in which the class map is
    // iterated. The pointers are borrowed from the core, which keeps owning the classes.
    std::sort(classes.begin(), classes.end(), [](const LuaClassInfo* a, const LuaClassInfo* b) { return a->name < b->name; });

    std::string out;
    if (!core.globalInfo.empty()) {
        out += "### Globals\n\n";
        out += kHeader;
        WriteMembers(L, "", "", core.globalInfo, out);
        out += "\n";
    }
    for (const LuaClassInfo* cls : classes) {
        out += "### " + Code(cls->name);
        if (!cls->bases.empty()) {
            out += " (";
            for (std::size_t i = 0; i < cls->bases.size(); ++i) out += (i ? ", " : "") + Code(cls->bases[i].base->name);
            out += ")";
        }
        out += cls->valueType ? " — value type\n\n" : "\n\n";
        // Inherited members are not repeated here; a class that adds none gets this sentence
        // instead of an empty table, and its bases are named in the heading.
        if (cls->memberInfo.empty()) {
            out += "No members of its own.\n\n";
            continue;
        }
        out += kHeader;
        WriteMembers(L, cls->name, "obj", cls->memberInfo, out);
        out += "\n";
    }
    return out;
}

}  // namespace engine
