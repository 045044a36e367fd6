/*
 * Ties text keys to the static strings of FirstLang through one table of name and address pairs,
 * which lookup, filling and clearing share. Apply has the whole text parsed first and then assigns
 * the values one by one. A field left out of the table is neither filled nor cleared.
 */
#include "shell/common/FirstLang.h"

#include <array>
#include <utility>

#include "shell/common/TxtConfig.h"

namespace vorn {

namespace {

using Entry = std::pair<std::string_view, std::string*>;

// A new field needs its pair here and a larger array size. Too many pairs do not compile; too few
// leave entries with a null pointer, which Clear would dereference.
const std::array<Entry, 25>& Fields() {
    static const std::array<Entry, 25> fields = {{
        {"FIRST_MSG_4", &FirstLang::FIRST_MSG_4},   {"FIRST_MSG_8", &FirstLang::FIRST_MSG_8},
        {"FIRST_MSG_10", &FirstLang::FIRST_MSG_10}, {"FIRST_MSG_12", &FirstLang::FIRST_MSG_12},
        {"FIRST_MSG_13", &FirstLang::FIRST_MSG_13}, {"FIRST_MSG_14", &FirstLang::FIRST_MSG_14},
        {"FIRST_MSG_15", &FirstLang::FIRST_MSG_15}, {"FIRST_MSG_17", &FirstLang::FIRST_MSG_17},
        {"FIRST_MSG_18", &FirstLang::FIRST_MSG_18}, {"FIRST_MSG_19", &FirstLang::FIRST_MSG_19},
        {"FIRST_MSG_20", &FirstLang::FIRST_MSG_20}, {"FIRST_MSG_21", &FirstLang::FIRST_MSG_21},
        {"FIRST_MSG_22", &FirstLang::FIRST_MSG_22}, {"FIRST_MSG_23", &FirstLang::FIRST_MSG_23},
        {"FIRST_MSG_24", &FirstLang::FIRST_MSG_24}, {"FIRST_MSG_25", &FirstLang::FIRST_MSG_25},
        {"FIRST_MSG_26", &FirstLang::FIRST_MSG_26}, {"FIRST_MSG_27", &FirstLang::FIRST_MSG_27},
        {"FIRST_MSG_28", &FirstLang::FIRST_MSG_28}, {"FIRST_MSG_29", &FirstLang::FIRST_MSG_29},
        {"FIRST_MSG_30", &FirstLang::FIRST_MSG_30}, {"FIRST_MSG_31", &FirstLang::FIRST_MSG_31},
        {"FIRST_MSG_32", &FirstLang::FIRST_MSG_32}, {"FIRST_MSG_33", &FirstLang::FIRST_MSG_33},
        {"FIRST_MSG_34", &FirstLang::FIRST_MSG_34},
    }};
    return fields;
}

}  // namespace

std::string* FirstLang::Field(std::string_view name) {
    for (const auto& [key, field] : Fields())
        if (key == name) return field;
    return nullptr;
}

void FirstLang::Apply(std::string_view text) {
    if (text.empty()) return;
    // Fields whose key is absent keep their value, so a second text is laid over the first.
    for (const auto& [key, value] : TxtConfig::ParseLines(text, false)) {
        if (std::string* field = Field(key)) *field = value;
    }
}

void FirstLang::Clear() {
    for (const auto& entry : Fields()) entry.second->clear();
}

}  // namespace vorn
