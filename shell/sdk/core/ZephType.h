#pragma once
// Value types that the SDK's JSON mapping knows: text, numbers, boolean, enumerations, records and lists.
// A record class's property table names one of these per property.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZephSDK {

class ZephClass;

// Nullable text, as the SDK's text values are.
using ZephText = std::optional<std::string>;

enum class ZephTypeKind { Text, Int32, Int64, Float32, Float64, Boolean, Enum, Record, List, Other };

struct ZephEnumerator {
    std::string name;
    std::int64_t value;
};

class ZephType {
public:
    ZephType(ZephTypeKind kind, std::string name) : kind(kind), name(std::move(name)) {}

    ZephTypeKind kind;
    std::string name;
    const ZephClass* recordClass = nullptr;   // Record
    const ZephType* element = nullptr;        // List
    std::vector<ZephEnumerator> enumerators;  // Enum, in declaration order

    static const ZephType& Text();
    static const ZephType& Int32();
    static const ZephType& Int64();
    static const ZephType& Float32();
    static const ZephType& Float64();
    static const ZephType& Boolean();
    // One list type per element type, made on first use.
    static const ZephType& ListOf(const ZephType& element);

    bool IsList() const { return kind == ZephTypeKind::List; }
    bool IsRecord() const { return kind == ZephTypeKind::Record; }
    // A record class derived from the entity class (the entity class itself is not).
    bool IsDerivedRecord() const;
    // This type can be stored where `declared` is expected (same type, or a record class derived from it).
    bool IsAssignableTo(const ZephType& declared) const;
};

}  // namespace ZephSDK
