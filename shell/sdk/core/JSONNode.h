#pragma once
// Read-only handle into a JSON node tree. The tree is nlohmann's ordered JSON; this layer gives it the views
// the SDK's mapping relies on: numbers read as 64-bit floats (the integer view truncates that float), a text
// value for every node, and an absent node that reads exactly like a JSON null.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ZephSDK {

class JSONNode {
public:
    using Json = nlohmann::ordered_json;

    JSONNode() = default;  // absent: compares equal to a null node
    explicit JSONNode(const Json& j) : j_(&j) {}

    bool IsNull() const { return j_ == nullptr || j_->is_null(); }
    bool IsObject() const { return j_ != nullptr && j_->is_object(); }
    bool IsArray() const { return j_ != nullptr && j_->is_array(); }
    bool IsString() const { return j_ != nullptr && j_->is_string(); }
    bool IsNumber() const { return j_ != nullptr && j_->is_number(); }
    bool IsBoolean() const { return j_ != nullptr && j_->is_boolean(); }

    // Text value: string content, number text (see FormatDouble), "True"/"False", empty for the rest.
    std::string Value() const;
    // Integer view: the float view truncated toward zero, saturated to the 32-bit range (NaN gives 0).
    std::int32_t AsInt() const;
    double AsDouble() const;
    float AsFloat() const { return static_cast<float>(AsDouble()); }
    bool AsBool() const;

    // Members of an object, elements of an array, 0 otherwise.
    std::size_t Count() const;
    // Element of an array; absent when out of range or not an array.
    JSONNode operator[](std::size_t index) const;
    // Member of an object (exact key); absent when missing.
    JSONNode operator[](std::string_view key) const;

    // Visits an object's members in order: f(const std::string& key, JSONNode value).
    template <typename F>
    void ForEachMember(F&& f) const {
        if (!IsObject()) return;
        for (const auto& member : j_->get_ref<const Json::object_t&>()) f(member.first, JSONNode(member.second));
    }
    template <typename F>
    void ForEachElement(F&& f) const {
        if (!IsArray()) return;
        for (const auto& element : j_->get_ref<const Json::array_t&>()) f(JSONNode(element));
    }

    // Compact serialisation ("null" for an absent node).
    std::string ToString() const;

    bool operator==(const JSONNode& other) const;
    const Json* raw() const { return j_; }

private:
    const Json* j_ = nullptr;
};

}  // namespace ZephSDK
