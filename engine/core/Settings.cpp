/*
 * Keeps configuration as a TOML tree that later documents are merged over. LoadFile and LoadString
 * both go through MergeParsed, which parses into a separate table, checks it if asked, and merges
 * last, so a failure leaves the tree as it was. Getters and setters take dotted keys: SplitKey
 * cuts them, Find walks the tree for reading, and TableFor walks it for writing and creates the
 * tables that are absent. Current() holds the process-wide instance, built from the default text
 * on first use.
 */
#include "engine/core/Settings.h"

#include "engine/core/SettingsSchema.h"

#include <algorithm>
#include <sstream>

namespace engine {
namespace {

// Recurses only where both sides hold a table; arrays are replaced whole. Merging {cdn = {b = 3}}
// over {cdn = {a = 1, b = 2}} leaves a = 1 and b = 3.
void Merge(toml::table& into, const toml::table& from) {
    for (auto&& [k, v] : from) {
        auto* existing = into.get(k);
        if (existing && existing->is_table() && v.is_table()) {
            Merge(*existing->as_table(), *v.as_table());
        } else {
            into.insert_or_assign(k, v);
        }
    }
}

// "cdn.main_host" gives "cdn" and "main_host". The loop also runs at start == key.size(), so an
// empty key gives one empty part and "a." gives "a" and "": the result is never empty, which
// TableFor's parts.back() needs. The parts are views into key and must not outlive it.
std::vector<std::string_view> SplitKey(std::string_view key) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= key.size()) {
        const auto dot = key.find('.', start);
        const auto end = dot == std::string_view::npos ? key.size() : dot;
        parts.push_back(key.substr(start, end - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return parts;
}

void Describe(const toml::table& t, const std::string& prefix, const Settings& s, std::ostringstream& out) {
    for (auto&& [k, v] : t) {
        const std::string key = prefix.empty() ? std::string(k.str()) : prefix + "." + std::string(k.str());
        if (v.is_table()) {
            Describe(*v.as_table(), key, s, out);
            continue;
        }
        out << key << " = ";
        // The secrets list is matched by full dotted name, so the test uses the prefixed key, not
        // k.
        if (s.IsSecret(key)) {
            out << "<secret>";
        } else if (v.is_string()) {
            out << '"' << v.as_string()->get() << '"';
        } else {
            std::ostringstream value;
            v.visit([&](auto&& node) { value << node; });
            out << value.str();
        }
        out << '\n';
    }
}

}  // namespace

Settings& Settings::Current() {
    static Settings current = [] {
        Settings s;
        if (const Status loaded = s.LoadString(DefaultText(), "default.toml"); !loaded) {
            // The defaults are part of the program; a broken file is a build defect.
            throw std::runtime_error("built-in settings do not parse: " + loaded.error());
        }
        return s;
    }();
    return current;
}

void Settings::ResetToDefaults() {
    Settings fresh;
    // Current() has parsed the same text already, so this cannot fail.
    (void)fresh.LoadString(DefaultText(), "default.toml");
    // Assigns into the existing object, so references callers took from Current() stay valid and
    // see the defaults.
    Current() = std::move(fresh);
}

namespace {

// The declarations every operator's file is checked against: the built-in defaults.
const toml::table& Declarations() {
    // Parsed apart from Current(), so merged files and Set calls do not alter what counts as
    // declared.
    static const toml::table declared = toml::parse(Settings::DefaultText(), std::string_view("default.toml"));
    return declared;
}

// toml++ reports a document that does not parse by throwing; this is where that becomes a Status.
template <typename Parse>
Status MergeParsed(toml::table& root, std::string_view source, bool checked, Parse parse) {
    try {
        const toml::table doc = parse();
        if (checked) {
            if (Status valid = CheckSettings(doc, Declarations(), source); !valid) return valid;
        }
        Merge(root, doc);
        return {};
    } catch (const toml::parse_error& e) {
        std::ostringstream msg;
        msg << source << ": " << e.description() << " (line " << e.source().begin.line << ")";
        return Fail(msg.str());
    }
}

}  // namespace

Status Settings::LoadFile(const std::string& path) {
    return MergeParsed(root_, path, true, [&] { return toml::parse_file(path); });
}

Status Settings::LoadString(std::string_view text, std::string_view sourceName) {
    return MergeParsed(root_, sourceName, false, [&] { return toml::parse(text, sourceName); });
}

toml::table& Settings::TableFor(std::string_view key, std::string& leaf) {
    auto parts = SplitKey(key);
    toml::table* t = &root_;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        auto* next = t->get(parts[i]);
        // A plain value in the way is replaced by an empty table: with a = 5, setting "a.b" drops
        // the 5.
        if (!next || !next->is_table()) {
            t->insert_or_assign(parts[i], toml::table{});
            next = t->get(parts[i]);
        }
        t = next->as_table();
    }
    leaf = std::string(parts.back());
    return *t;
}

void Settings::Set(std::string_view key, std::string value) {
    std::string leaf;
    TableFor(key, leaf).insert_or_assign(leaf, std::move(value));
}
void Settings::Set(std::string_view key, std::int64_t value) {
    std::string leaf;
    TableFor(key, leaf).insert_or_assign(leaf, value);
}
void Settings::Set(std::string_view key, double value) {
    std::string leaf;
    TableFor(key, leaf).insert_or_assign(leaf, value);
}
void Settings::Set(std::string_view key, bool value) {
    std::string leaf;
    TableFor(key, leaf).insert_or_assign(leaf, value);
}

// Null both when a part is absent and when the path runs on through a value that is not a table.
const toml::node* Settings::Find(std::string_view key) const {
    const toml::node* n = &root_;
    for (auto part : SplitKey(key)) {
        const auto* t = n->as_table();
        if (!t) return nullptr;
        n = t->get(part);
        if (!n) return nullptr;
    }
    return n;
}

bool Settings::Has(std::string_view key) const { return Find(key) != nullptr; }

std::string Settings::GetString(std::string_view key, std::string_view fallback) const {
    const auto* n = Find(key);
    if (n && n->is_string()) return n->as_string()->get();
    return std::string(fallback);
}

// No conversion: a stored 2.5 or "3" gives the fallback.
std::int64_t Settings::GetInt(std::string_view key, std::int64_t fallback) const {
    const auto* n = Find(key);
    if (n && n->is_integer()) return n->as_integer()->get();
    return fallback;
}

double Settings::GetDouble(std::string_view key, double fallback) const {
    const auto* n = Find(key);
    if (n && n->is_floating_point()) return n->as_floating_point()->get();
    // An integer is accepted here, so a file can write 5 for 5.0.
    if (n && n->is_integer()) return static_cast<double>(n->as_integer()->get());
    return fallback;
}

bool Settings::GetBool(std::string_view key, bool fallback) const {
    const auto* n = Find(key);
    if (n && n->is_boolean()) return n->as_boolean()->get();
    return fallback;
}

// An absent key, a value that is not an array and an empty array all give an empty result. Entries
// that are not integers are dropped, so positions can shift.
std::vector<std::int64_t> Settings::GetIntArray(std::string_view key) const {
    std::vector<std::int64_t> out;
    const auto* n = Find(key);
    if (!n || !n->is_array()) return out;
    for (auto&& e : *n->as_array())
        if (e.is_integer()) out.push_back(e.as_integer()->get());
    return out;
}

std::vector<std::string> Settings::GetStringArray(std::string_view key) const {
    std::vector<std::string> out;
    const auto* n = Find(key);
    if (!n || !n->is_array()) return out;
    for (auto&& e : *n->as_array())
        if (e.is_string()) out.push_back(e.as_string()->get());
    return out;
}

bool Settings::IsSecret(std::string_view key) const {
    const auto secrets = GetStringArray("secrets");
    return std::find(secrets.begin(), secrets.end(), key) != secrets.end();
}

std::string Settings::Describe() const {
    // The call below needs its qualified name because the member Describe hides the free function.
    std::ostringstream out;
    ::engine::Describe(root_, "", *this, out);
    return out.str();
}

}  // namespace engine
