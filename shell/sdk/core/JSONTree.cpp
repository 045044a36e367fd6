/*
 * Parses text into an owned JSON tree and builds trees member by member. Parsing measures the
 * nesting in a flat scan first, so over-deep text is refused before the recursive code sees it.
 */
#include "shell/sdk/core/JSONTree.h"

#include "shell/sdk/core/ZephNumberText.h"

namespace ZephSDK {
namespace {

// Depth of the deepest nesting, counted outside strings; stops early once over the limit.
bool NestingWithin(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Steps over the escaped character, so the quote in "a\"[" does not end the string and
            // its bracket is not counted.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '{' || c == '[') {
            // With a limit of 512, the 512th open bracket passes and the 513th is refused.
            if (++depth > limit) return false;
        } else if (c == '}' || c == ']') --depth;
    }
    return true;
}

}  // namespace

JSONTree JSONTree::Parse(std::string_view text) {
    JSONTree tree;
    if (!NestingWithin(text, kMaxDepth)) {
        tree.error_ = "nesting too deep";
        return tree;
    }
    Json j = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) {
        tree.error_ = "malformed JSON text";
        return tree;
    }
    tree.j_ = std::move(j);
    return tree;
}

JSONTree JSONTree::NumberFromText(std::string_view text) {
    std::int64_t i = 0;
    // Integers are tried first: "7" stays an exact integer, while "0.1" falls through to the
    // float.
    if (NumberText::ParseInt64(text, i)) return Integer(i);
    double d = 0;
    if (NumberText::ParseDouble(text, d)) return Number(d);
    return Integer(0);
}

void JSONTree::Add(std::string_view key, JSONTree&& value) {
    if (j_.is_array()) {
        j_.push_back(std::move(value.j_));
        return;
    }
    // A null tree becomes an object on its first Add; a scalar held before is discarded.
    if (!j_.is_object()) j_ = Json::object();
    auto& obj = j_.get_ref<Json::object_t&>();
    for (auto& member : obj) {
        if (member.first == key) {
            member.second = std::move(value.j_);
            return;
        }
    }
    obj.emplace_back(std::string(key), std::move(value.j_));
}

void JSONTree::AddNew(std::string_view key, JSONTree&& value) {
    if (!j_.is_object()) {
        Add(key, std::move(value));
        return;
    }
    // Appends without looking, so a key already present would end up in the object twice.
    j_.get_ref<Json::object_t&>().emplace_back(std::string(key), std::move(value.j_));
}

}  // namespace ZephSDK
