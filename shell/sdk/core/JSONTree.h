#pragma once
// An owned JSON node tree: parsed from text or built member by member, written as compact text.
// Objects keep their members in order; adding an existing key replaces the value in its first position.
#include <cstdint>
#include <string>
#include <string_view>

#include "shell/sdk/core/JSONNode.h"

namespace ZephSDK {

class JSONTree {
public:
    using Json = JSONNode::Json;

    // Nesting deeper than this is refused as malformed: readers and writers walk the tree recursively.
    static constexpr int kMaxDepth = 512;

    JSONTree() = default;  // a null node
    explicit JSONTree(Json j) : j_(std::move(j)) {}

    // Malformed text gives a null root (ok() false) with a short reason that quotes none of the input.
    static JSONTree Parse(std::string_view text);

    static JSONTree Object() { return JSONTree(Json::object()); }
    static JSONTree Array() { return JSONTree(Json::array()); }
    static JSONTree String(std::string_view s) { return JSONTree(Json(std::string(s))); }
    static JSONTree Integer(std::int64_t v) { return JSONTree(Json(v)); }
    static JSONTree Number(double v) { return JSONTree(Json(v)); }
    // A number from its text form: integer digits stay exact, other text reads as a float, bad text gives 0.
    static JSONTree NumberFromText(std::string_view text);
    static JSONTree Bool(bool v) { return JSONTree(Json(v)); }
    static JSONTree Null() { return JSONTree(Json(nullptr)); }

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    JSONNode root() const { return JSONNode(j_); }
    // Object: sets the member (replacing in place). Array: appends, the key is ignored.
    void Add(std::string_view key, JSONTree&& value);
    // Object member that the caller knows is new (saves the duplicate search).
    void AddNew(std::string_view key, JSONTree&& value);
    std::string ToString() const { return root().ToString(); }

    Json& raw() { return j_; }

private:
    Json j_;
    std::string error_;
};

}  // namespace ZephSDK
