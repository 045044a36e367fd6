/*
 * Checks a parsed pack description against tables of permitted keys and lists what does not fit.
 * The tables form a tree: kRoot names the top-level keys, and entries for nested tables point to
 * the list of keys inside. Checker walks the TOML tree and this key tree side by side, notes
 * problems with their line numbers and goes on, so one run reports them together. For an unknown
 * key it asks NearestKey for a suggestion, which rests on the edit distance. A new key read by
 * PackDescription::Parse must be added here as well, or files using it are refused.
 */
#include "tools/pack/PackSchema.h"

#include <algorithm>
#include <map>

namespace vorn::pack {
namespace {

enum class Kind { String, Integer, Boolean, Strings, Table, Tables };

struct Field {
    std::string_view key;
    Kind kind;
    // Must be set for Table and Tables, because Checker::Table follows it without a test. The
    // other kinds leave it null.
    const std::vector<Field>* fields = nullptr;  // Table and Tables: the keys inside
};

// Has to stay above kBundle and kBundleGroup: they copy it during start-up, and objects in one
// source file are initialised in the order of their definitions.
const std::vector<Field> kBundleOptions = {
    {"dependencies", Kind::Strings}, {"scene", Kind::Boolean}, {"package", Kind::Boolean},
    {"base", Kind::Boolean},         {"compress", Kind::Boolean}};

std::vector<Field> WithOptions(std::vector<Field> own) {
    own.insert(own.end(), kBundleOptions.begin(), kBundleOptions.end());
    return own;
}

const std::vector<Field> kPackage = {{"platform", Kind::String}, {"version", Kind::String},
                                     {"archive", Kind::String},  {"seed", Kind::Integer},
                                     {"resources", Kind::String}, {"texts", Kind::Strings}};
const std::vector<Field> kScripts = {{"root", Kind::String}, {"config", Kind::Strings}};
const std::vector<Field> kVersion = {{"name", Kind::String}, {"overlay", Kind::String}, {"cumulative", Kind::Boolean}};
const std::vector<Field> kCdn = {{"check", Kind::Strings},
                                 {"root_files", Kind::Strings},
                                 {"files", Kind::Strings},
                                 {"version", Kind::Tables, &kVersion}};
const std::vector<Field> kBundle = WithOptions({{"name", Kind::String}, {"sources", Kind::Strings}});
const std::vector<Field> kBundleGroup = WithOptions({{"name", Kind::String}, {"folder", Kind::String}});
const std::vector<Field> kAudioBank = {{"name", Kind::String},
                                       {"folder", Kind::String},
                                       {"parameters", Kind::Strings},
                                       {"base", Kind::Boolean}};
// Holds pointers to the lists above, not copies, so those lists must live as long as this one.
const std::vector<Field> kRoot = {{"package", Kind::Table, &kPackage},
                                  {"scripts", Kind::Table, &kScripts},
                                  {"cdn", Kind::Table, &kCdn},
                                  {"bundle", Kind::Tables, &kBundle},
                                  {"bundle_group", Kind::Tables, &kBundleGroup},
                                  {"audio_bank", Kind::Tables, &kAudioBank}};

// The texts complete the sentence "must be ..., not ...", together with those of NodeName.
const char* KindName(Kind k) {
    switch (k) {
        case Kind::String: return "a string";
        case Kind::Integer: return "an integer";
        case Kind::Boolean: return "true or false";
        case Kind::Strings: return "a list of strings";
        case Kind::Table: return "a table";
        case Kind::Tables: return "a list of tables ([[...]])";
    }
    return "";
}

const char* NodeName(const toml::node& n) {
    switch (n.type()) {
        case toml::node_type::string: return "a string";
        case toml::node_type::integer: return "an integer";
        // Called a number so that `seed = 1.5` reads "must be an integer, not a number".
        case toml::node_type::floating_point: return "a number";
        case toml::node_type::boolean: return "a boolean";
        case toml::node_type::array: return "a list";
        case toml::node_type::table: return "a table";
        default: return "a date or time";
    }
}

// Nothing is converted: a single string does not pass for a list of strings, nor 1 for a boolean.
bool Matches(const toml::node& n, Kind k) {
    switch (k) {
        case Kind::String: return n.is_string();
        case Kind::Integer: return n.is_integer();
        case Kind::Boolean: return n.is_boolean();
        case Kind::Strings:
            // toml++ answers false for an empty array in both the homogeneous and the
            // array-of-tables test, so `sources = []` needs the separate empty() check.
            return n.is_array() && (n.as_array()->empty() || n.as_array()->is_homogeneous(toml::node_type::string));
        case Kind::Table: return n.is_table();
        case Kind::Tables: return n.is_array() && (n.as_array()->empty() || n.is_array_of_tables());
    }
    return false;
}

// Optimal string alignment distance: edits of one letter, two neighbours swapped counting once.
std::size_t Distance(std::string_view a, std::string_view b) {
    // d[i][j] is the number of edits that turn the first i letters of a into the first j of b. The
    // first row and column are plain insertions and deletions, so the extra row and column stand
    // for the empty prefix.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // The last two letters are the same pair in swapped order. For "bsae" and "base" this
            // happens at i = 3, j = 3: d[1][1] is 0, so the swap costs 1, and the equal last
            // letter keeps the result at 1.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

class Checker {
public:
    explicit Checker(std::string_view file) : file_(file) {}

    // Compares one table with its permitted keys and calls itself for nested ones. The path grows
    // with dots, as in "cdn.version.name"; entries of a list of tables share one path, and the
    // line number tells them apart.
    void Table(const toml::table& t, const std::vector<Field>& fields, const std::string& path) {
        std::vector<std::string_view> known;
        for (const auto& f : fields) known.push_back(f.key);
        for (const auto& [key, node] : t) {
            const std::string name = path.empty() ? std::string(key.str()) : path + "." + std::string(key.str());
            const auto field = std::find_if(fields.begin(), fields.end(), [&](const Field& f) { return f.key == key.str(); });
            if (field == fields.end()) {
                const std::string near = PackSchema::NearestKey(key.str(), known);
                Problem(key.source().begin.line, name,
                        "unknown key" + (near.empty() ? std::string() : " (did you mean " + near + "?)"));
                // Nothing below an unknown key is checked, since there is no key list to compare
                // it with.
                continue;
            }
            // The kind must be confirmed before the descent, because the as_table and as_array
            // results below are used without a null test.
            if (!Matches(node, field->kind)) {
                Problem(Line(node, key), name, std::string("must be ") + KindName(field->kind) + ", not " + NodeName(node));
                continue;
            }
            if (field->kind == Kind::Table) Table(*node.as_table(), *field->fields, name);
            if (field->kind == Kind::Tables) {
                for (const auto& item : *node.as_array()) Table(*item.as_table(), *field->fields, name);
            }
        }
    }

    std::vector<std::string> Problems() {
        // toml++ tables iterate in key order, not file order, so sorting by line restores the
        // order of the document. Problems on the same line keep the order in which they were
        // found.
        std::stable_sort(problems_.begin(), problems_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<std::string> out;
        // The texts are moved out, so this can be called just once per Checker.
        for (auto& p : problems_) out.push_back(std::move(p.second));
        return out;
    }

private:
    static std::uint32_t Line(const toml::node& n, const toml::key& key) {
        // Falls back to the key's position when the value carries no line, which toml++ marks with
        // 0.
        return n.source().begin.line ? n.source().begin.line : key.source().begin.line;
    }

    void Problem(std::uint32_t line, const std::string& key, const std::string& what) {
        problems_.emplace_back(line, std::string(file_) + ":" + std::to_string(line) + ": " + key + ": " + what);
    }

    std::string_view file_;
    std::vector<std::pair<std::uint32_t, std::string>> problems_;
};

}  // namespace

std::string PackSchema::NearestKey(std::string_view key, const std::vector<std::string_view>& known) {
    std::string best;
    std::size_t bestDistance = 0;
    for (const auto k : known) {
        // One edit needs a longer word of at least 3 letters, two edits at least 5. "pakage"
        // against "package" is one edit with 2 < 7, so it is suggested.
        const std::size_t d = Distance(key, k);
        // Two edits at most, and fewer than half the letters: "bsae" is base, "x" is nothing.
        if (d > 2 || d * 2 >= std::max(key.size(), k.size())) continue;
        // On equal distance the earlier key in the list wins. bestDistance means nothing until
        // best is set.
        if (best.empty() || d < bestDistance) {
            best = std::string(k);
            bestDistance = d;
        }
    }
    return best;
}

std::vector<std::string> PackSchema::Check(const toml::table& root, std::string_view file) {
    Checker checker(file);
    checker.Table(root, kRoot, "");
    return checker.Problems();
}

}  // namespace vorn::pack
