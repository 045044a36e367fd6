#pragma once
// The data tree every bundle entry is stored as: null, booleans, 64-bit integers, doubles, UTF-8 strings,
// byte strings, arrays, maps with ordered unique keys, and references to other assets. Encode / Decode give
// the binary form of docs/formats.md; Decode takes untrusted bytes.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/Result.h"

namespace engine {

// An asset by name and type, in this bundle (`bundle` empty) or in the named bundle (a dependency).
struct AssetRef {
    std::string bundle;
    std::string name;
    AssetType type = AssetType::Any;
    bool operator==(const AssetRef&) const = default;
};

class AssetValue {
public:
    using Bytes = std::vector<std::uint8_t>;
    using Array = std::vector<AssetValue>;
    using Map = std::vector<std::pair<std::string, AssetValue>>;
    using Storage = std::variant<std::monostate, bool, std::int64_t, double, std::string, Bytes, Array, Map, AssetRef>;

    static constexpr int kMaxDepth = 64;
    static constexpr std::size_t kMaxNodes = std::size_t{1} << 21;

    AssetValue() = default;
    AssetValue(std::nullptr_t) {}
    AssetValue(bool v) : v_(v) {}
    AssetValue(int v) : v_(static_cast<std::int64_t>(v)) {}
    AssetValue(std::int64_t v) : v_(v) {}
    AssetValue(float v) : v_(static_cast<double>(v)) {}
    AssetValue(double v) : v_(v) {}
    AssetValue(const char* v) : v_(std::string(v)) {}
    AssetValue(std::string_view v) : v_(std::string(v)) {}
    AssetValue(std::string v) : v_(std::move(v)) {}
    AssetValue(Bytes v) : v_(std::move(v)) {}
    AssetValue(Array v) : v_(std::move(v)) {}
    AssetValue(Map v) : v_(std::move(v)) {}
    AssetValue(AssetRef v) : v_(std::move(v)) {}

    static AssetValue MakeMap() { return AssetValue(Map{}); }
    static AssetValue MakeArray() { return AssetValue(Array{}); }

    const Storage& storage() const { return v_; }
    bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
    bool isMap() const { return std::holds_alternative<Map>(v_); }
    bool isArray() const { return std::holds_alternative<Array>(v_); }
    bool isNumber() const { return std::holds_alternative<std::int64_t>(v_) || std::holds_alternative<double>(v_); }

    const bool* AsBool() const { return std::get_if<bool>(&v_); }
    const std::int64_t* AsInt() const { return std::get_if<std::int64_t>(&v_); }
    const std::string* AsString() const { return std::get_if<std::string>(&v_); }
    const Bytes* AsBytes() const { return std::get_if<Bytes>(&v_); }
    const Array* AsArray() const { return std::get_if<Array>(&v_); }
    Array* AsArray() { return std::get_if<Array>(&v_); }
    const Map* AsMap() const { return std::get_if<Map>(&v_); }
    const AssetRef* AsRef() const { return std::get_if<AssetRef>(&v_); }
    // Integers and doubles both read as numbers.
    std::optional<double> AsNumber() const;

    // Map access: the value of a key, or null when this is not a map or has no such key.
    const AssetValue* Find(std::string_view key) const;
    // Sets a key of a map (replacing its value); turns a null value into a map first.
    AssetValue& Set(std::string_view key, AssetValue value);
    // Array append; turns a null value into an array first.
    AssetValue& Push(AssetValue value);

    // Typed map reads with fallbacks for a missing or mistyped key.
    double GetNumber(std::string_view key, double fallback = 0) const;
    std::int64_t GetInt(std::string_view key, std::int64_t fallback = 0) const;
    bool GetBool(std::string_view key, bool fallback = false) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;

    bool operator==(const AssetValue& o) const { return v_ == o.v_; }

    std::vector<std::uint8_t> Encode() const;
    void EncodeTo(std::vector<std::uint8_t>& out) const;
    // The whole span must be one value; fails otherwise.
    static Result<AssetValue> Decode(std::span<const std::uint8_t> bytes);

private:
    Storage v_;
};

}  // namespace engine
