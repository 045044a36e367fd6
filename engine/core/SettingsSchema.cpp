/*
 * Checks a settings document against the declared defaults and renders those defaults as a
 * Markdown reference. CheckSettings first lists the declared keys, then CheckTable walks document
 * and schema side by side and gathers errors, with Suggest searching the key list for a near miss.
 * RenderSettingsReference reads the same text twice: the parser supplies the secrets and array
 * sizes, while a line-by-line scan supplies the order, the written values and the comments. The
 * scan relies on WalkCode to tell brackets and comment marks from characters inside strings.
 */
#include "engine/core/SettingsSchema.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <vector>

#include "engine/core/EditDistance.h"

namespace engine {
namespace {

std::string KindName(toml::node_type type) {
    switch (type) {
        case toml::node_type::string: return "a string";
        case toml::node_type::integer: return "an integer";
        case toml::node_type::floating_point: return "a number";
        case toml::node_type::boolean: return "true or false";
        case toml::node_type::array: return "an array";
        case toml::node_type::table: return "a table";
        default: return "a date or time";
    }
}

// Works one way: an integer 5 fits a declared 0.5, but 0.5 does not fit a declared 5.
bool Fits(toml::node_type given, toml::node_type declared) {
    return given == declared || (given == toml::node_type::integer && declared == toml::node_type::floating_point);
}

// Tables are listed as well as their values, "cdn" before "cdn.main_host", so a misspelt table
// name can get a suggestion too.
void CollectKeys(const toml::table& table, const std::string& prefix, std::vector<std::string>& into) {
    for (auto&& [k, v] : table) {
        const std::string key = prefix + std::string(k.str());
        into.push_back(key);
        if (const auto* sub = v.as_table()) CollectKeys(*sub, key + ".", into);
    }
}

std::string_view Leaf(std::string_view key) {
    const auto dot = key.rfind('.');
    return dot == std::string_view::npos ? key : key.substr(dot + 1);
}

// The declared key an unknown one probably meant: a close spelling in the same table, else the same name
// (or a close one) declared in another table.
std::string Suggest(const std::string& key, const std::vector<std::string>& declared) {
    const std::string_view parent = key.find('.') == std::string::npos ? "" : std::string_view(key).substr(0, key.rfind('.'));
    std::string best;
    // Scores must be below 3, so a distance of 2 is accepted in the same table, but only up to 1
    // in another table (1 + 1 = 2). On a tie the earlier candidate stays.
    std::size_t bestScore = 3;
    for (const auto& candidate : declared) {
        const std::string_view candidateParent =
            candidate.find('.') == std::string::npos ? "" : std::string_view(candidate).substr(0, candidate.rfind('.'));
        const std::size_t distance = engine::EditDistance(Leaf(key), Leaf(candidate));
        // Another table costs one more, so a spelling slip in the right table wins over a move.
        const std::size_t score = distance + (candidateParent == parent ? 0 : 1);
        // Short names allow fewer slips: for a leaf of 3 characters distance 2 fails (6 < 6), for
        // one of 4 it passes (6 < 7).
        if (distance <= 2 && distance * 3 < Leaf(key).size() + 3 && score < bestScore) {
            bestScore = score;
            best = candidate;
        }
    }
    return best;
}

void CheckTable(const toml::table& doc, const toml::table& schema, const std::string& prefix,
                const std::vector<std::string>& declared, std::string_view source, std::vector<std::string>& errors) {
    for (auto&& [k, v] : doc) {
        const std::string key = prefix + std::string(k.str());
        const auto line = v.source().begin.line;
        const toml::node* expected = schema.get(k.str());
        if (!expected) {
            std::string message = fmt::format("{}:{}: unknown setting {}", source, line, key);
            if (const std::string near = Suggest(key, declared); !near.empty())
                message += fmt::format(" (did you mean {}?)", near);
            errors.push_back(std::move(message));
            // An unknown table is reported once; its contents are not checked, as there is no
            // schema table to compare them with.
            continue;
        }
        // Must come before the casts below: once the kinds fit, a table faces a table and an array
        // an array, so expected->as_table() and as_array() are not null.
        if (!Fits(v.type(), expected->type())) {
            errors.push_back(fmt::format("{}:{}: {} must be {}, not {}", source, line, key, KindName(expected->type()),
                                         KindName(v.type())));
            continue;
        }
        if (const auto* table = v.as_table()) {
            CheckTable(*table, *expected->as_table(), key + ".", declared, source, errors);
        } else if (const auto* array = v.as_array()) {
            const auto* declaredArray = expected->as_array();
            const toml::node_type element =
                declaredArray->empty() ? toml::node_type::string : (*declaredArray)[0].type();
            for (auto&& item : *array) {
                if (Fits(item.type(), element)) continue;
                errors.push_back(fmt::format("{}:{}: the entries of {} must be {}, not {}", source,
                                             item.source().begin.line, key, KindName(element), KindName(item.type())));
                // One error per array is enough; a long list of the wrong kind would repeat the
                // same message.
                break;
            }
        }
    }
}

}  // namespace

// Goes through the whole document before failing, so the error holds the offences of all tables,
// joined by newlines with none at the end.
Status CheckSettings(const toml::table& doc, const toml::table& schema, std::string_view source) {
    std::vector<std::string> declared;
    CollectKeys(schema, "", declared);
    std::vector<std::string> errors;
    CheckTable(doc, schema, "", declared, source, errors);
    if (errors.empty()) return {};
    std::string text;
    for (const auto& e : errors) text += (text.empty() ? "" : "\n") + e;
    return Fail(text);
}

}  // namespace engine

// ---------------------------------------------------------------- the reference

namespace engine {
namespace {

struct ReferenceEntry {
    std::string key;
    std::string value;  // the default as written, or a summary of a long one
    std::string meaning;
};

struct ReferenceSection {
    std::string name;  // "" for the top level
    std::string title;
    std::string intro;
    std::vector<ReferenceEntry> entries;
};

std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

// Walks the code part of a line of TOML, strings skipped: `onCode(i)` for each character outside a string
// until it returns false. Returns where the walk stopped (npos at the end).
template <typename OnCode>
std::size_t WalkCode(std::string_view line, OnCode onCode) {
    char quote = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quote) {
            // A backslash escapes only inside double quotes; TOML's single-quoted strings are
            // literal, so 'a\' ends at its second quote.
            if (c == '\\' && quote == '"') ++i;
            else if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (!onCode(c)) {
            return i;
        }
    }
    return std::string_view::npos;
}

// Where a comment starts on a line of TOML ('#' outside strings), npos when none.
std::size_t CommentStart(std::string_view line) {
    // In k = "a#b" # note the first '#' is inside a string and is passed over; the position of the
    // second is returned.
    return WalkCode(line, [](char c) { return c != '#'; });
}

// Bracket depth change of a line's code part, up to its comment.
int BracketBalance(std::string_view line) {
    // An opening line such as [1, 2, gives 1 and a closing 3] gives -1; brackets in strings or
    // after '#' do not count.
    int depth = 0;
    WalkCode(line, [&depth](char c) {
        if (c == '[') ++depth;
        if (c == ']') --depth;
        return c != '#';
    });
    return depth;
}

std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += (text.empty() ? "" : " ") + line;
    return text;
}

// A bare '|' would end the Markdown table cell.
std::string Cell(std::string text) {
    std::string out;
    for (char c : text) {
        if (c == '|') out += "\\|";
        else out += c;
    }
    return out;
}

bool IsSeparatorComment(std::string_view text) { return text.rfind("----", 0) == 0; }

}  // namespace

// Throws toml::parse_error when the text does not parse.
std::string RenderSettingsReference(std::string_view defaultText) {
    const toml::table parsed = toml::parse(defaultText, std::string_view("default.toml"));
    std::set<std::string> secrets;
    if (const auto* list = parsed["secrets"].as_array())
        for (auto&& s : *list)
            if (s.is_string()) secrets.insert(s.as_string()->get());

    // Starts with the unnamed top-level section, so sections.back() is valid before the first
    // header.
    std::vector<ReferenceSection> sections(1);
    sections[0].title = "Top level";
    std::vector<std::string> pending;
    bool freshHeader = false;  // no key and no blank line since the section's header
    std::istringstream in{std::string(defaultText)};
    std::string line;
    while (std::getline(in, line)) {
        const std::string trimmed = Trim(line);
        if (trimmed.empty()) {
            // A blank line settles the comments before it: after a header with no key yet they
            // become the intro, elsewhere they are dropped, so a key's comment must stand directly
            // above the key.
            if (freshHeader && !pending.empty()) sections.back().intro = Join(pending);
            pending.clear();
            freshHeader = false;
            continue;
        }
        if (trimmed[0] == '#') {
            const std::string text = Trim(std::string_view(trimmed).substr(1));
            if (!IsSeparatorComment(text)) pending.push_back(text);
            continue;
        }
        const std::size_t comment = CommentStart(trimmed);
        const std::string code = Trim(std::string_view(trimmed).substr(0, comment));
        // The npos test matters: npos + 1 wraps to 0 and would take the whole line as its comment.
        const std::string trailing =
            comment == std::string::npos ? "" : Trim(std::string_view(trimmed).substr(comment + 1));
        // code is not empty here, since blank lines and lines starting with '#' were handled
        // above.
        if (code.front() == '[') {
            ReferenceSection section;
            section.name = code.substr(1, code.size() - 2);
            section.title = trailing.empty() ? section.name : trailing;
            sections.push_back(std::move(section));
            // Comments above a header describe no key and must not reach the new section's first
            // one.
            pending.clear();
            freshHeader = true;
            continue;
        }
        const auto equals = code.find('=');
        if (equals == std::string::npos) continue;
        ReferenceEntry entry;
        const std::string leaf = Trim(std::string_view(code).substr(0, equals));
        entry.key = sections.back().name.empty() ? leaf : sections.back().name + "." + leaf;
        entry.value = Trim(std::string_view(code).substr(equals + 1));
        // A value over several lines (a long array): read to its end and show its size instead.
        for (int depth = BracketBalance(entry.value); depth > 0 && std::getline(in, line);) {
            // Lines read here do not reach the outer loop, so comments between the elements are
            // not taken for the next key's meaning. For "[", "1, 2," and "]" the depth goes 1, 1,
            // 0.
            const std::string more = Trim(line);
            depth += BracketBalance(more);
            entry.value = "multi-line";
        }
        // A one-line array is shown as written up to 60 characters. The count comes from the
        // parsed document, as the scan did not keep the elements.
        if (const auto* array = parsed.at_path(entry.key).as_array(); array && (entry.value == "multi-line" ||
                                                                                 entry.value.size() > 60))
            entry.value = fmt::format("{} values", array->size());
        // Comes after the array summary, so a secret array does not show even its length.
        if (secrets.count(entry.key)) entry.value = "(secret)";
        if (!trailing.empty()) pending.push_back(trailing);
        entry.meaning = Join(pending);
        pending.clear();
        freshHeader = false;
        sections.back().entries.push_back(std::move(entry));
    }

    std::string out =
        "# Settings\n\n"
        "Every value the shell and its tools leave to configuration, with its default, by section of\n"
        "`settings/default.toml`. Override any of them with `--settings FILE` (vorn-shell, vorn-pack and\n"
        "vorn-devserver take the same file): a TOML file of the same layout holding only the keys you change.\n"
        "A key that is not listed here, or a value of another kind than its default, is refused with the\n"
        "file, the line and the key (and the key probably meant). Keys listed in `secrets` are never printed.\n\n"
        "This file is generated from the declarations and their comments in `settings/default.toml`\n"
        "(`vorn-shell --print-settings-reference > docs/settings.md`); a test fails when it is stale.\n";
    // A section without keys would print a table with no rows.
    for (const auto& section : sections) {
        if (section.entries.empty()) continue;
        out += section.name.empty() ? fmt::format("\n## {}\n\n", section.title)
                                    : fmt::format("\n## {} (`[{}]`)\n\n", section.title, section.name);
        if (!section.intro.empty()) out += section.intro + "\n\n";
        out += "| Key | Default | Meaning |\n|---|---|---|\n";
        for (const auto& e : section.entries)
            out += fmt::format("| `{}` | {} | {} |\n", e.key, Cell(e.value), Cell(e.meaning));
    }
    return out;
}

}  // namespace engine
