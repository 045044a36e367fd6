/*
 * Converts an AssetValue tree to tagged bytes and back, and implements the keyed and appending
 * access to it. Write walks the tree recursively and puts a one-byte tag before each payload;
 * Parser reads the same layout, so the two have to change together. A parse failure travels up the
 * recursion as false, with its message held in the parser until Decode turns it into a failed
 * Result. The typed getters all go through Find and fall back when the key or the type does not
 * match.
 */
#include "engine/assets/AssetValue.h"

#include <algorithm>
#include <unordered_set>

#include "engine/io/ByteReader.h"
#include "engine/io/ByteWriter.h"

namespace engine {
namespace {

// These numbers are the encoded form: renumbering one makes data that is already written read back
// as something else. A boolean lives entirely in its tag, so true encodes as the single byte 2.
enum Tag : std::uint8_t {
    kNull = 0,
    kFalse = 1,
    kTrue = 2,
    kInt = 3,
    kFloat = 4,
    kString = 5,
    kBytes = 6,
    kArray = 7,
    kMap = 8,
    kRef = 9,
};

void WriteString(ByteWriter& w, std::string_view s) {
    w.U32(static_cast<std::uint32_t>(s.size()));
    w.Text(s);
}

// The branches match the exact alternatives of AssetValue::Storage. An alternative without a
// branch would still compile but write nothing, and the parser would then take the next value's
// tag for the missing one.
void Write(ByteWriter& w, const AssetValue& v) {
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                w.U8(kNull);
            } else if constexpr (std::is_same_v<T, bool>) {
                w.U8(x ? kTrue : kFalse);
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                w.U8(kInt);
                w.I64(x);
            } else if constexpr (std::is_same_v<T, double>) {
                w.U8(kFloat);
                w.F64(x);
            } else if constexpr (std::is_same_v<T, std::string>) {
                w.U8(kString);
                WriteString(w, x);
            } else if constexpr (std::is_same_v<T, AssetValue::Bytes>) {
                w.U8(kBytes);
                w.U32(static_cast<std::uint32_t>(x.size()));
                w.Bytes(x);
            } else if constexpr (std::is_same_v<T, AssetValue::Array>) {
                w.U8(kArray);
                w.U32(static_cast<std::uint32_t>(x.size()));
                for (const auto& item : x) Write(w, item);
            } else if constexpr (std::is_same_v<T, AssetValue::Map>) {
                w.U8(kMap);
                w.U32(static_cast<std::uint32_t>(x.size()));
                // Entries go out in stored order, so the same keys set in another order give
                // different bytes.
                for (const auto& [key, item] : x) {
                    WriteString(w, key);
                    Write(w, item);
                }
            } else if constexpr (std::is_same_v<T, AssetRef>) {
                w.U8(kRef);
                WriteString(w, x.bundle);
                WriteString(w, x.name);
                w.U8(static_cast<std::uint8_t>(x.type));
            }
        },
        v.storage());
}

class Parser {
public:
    explicit Parser(std::span<const std::uint8_t> bytes) : r_(bytes) {}

    // Reads one value, calling itself for array items and map values; `out` is assigned only on
    // success. The root has depth 0, so with a limit of 64 a value at depth 64 still passes and
    // one at depth 65 fails, which bounds the recursion on the stack.
    bool Value(AssetValue& out, int depth) {
        if (depth > AssetValue::kMaxDepth) return Fail("nested too deeply");
        // A node costs far more memory than its one-byte encoding; cap the count so that a small hostile
        // entry cannot ask for gigabytes.
        if (++nodes_ > AssetValue::kMaxNodes) return Fail("too many values");
        std::uint8_t tag;
        if (!r_.U8(tag)) return Fail("truncated value");
        switch (tag) {
            case kNull: out = AssetValue(); return true;
            case kFalse: out = AssetValue(false); return true;
            case kTrue: out = AssetValue(true); return true;
            case kInt: {
                std::int64_t i;
                if (!r_.I64(i)) return Fail("truncated integer");
                out = AssetValue(i);
                return true;
            }
            case kFloat: {
                double d;
                if (!r_.F64(d)) return Fail("truncated number");
                out = AssetValue(d);
                return true;
            }
            case kString: {
                std::string s;
                if (!String(s)) return false;
                out = AssetValue(std::move(s));
                return true;
            }
            case kBytes: {
                std::uint32_t n;
                std::span<const std::uint8_t> b;
                if (!r_.U32(n) || !r_.Bytes(n, b)) return Fail("truncated bytes");
                out = AssetValue(AssetValue::Bytes(b.begin(), b.end()));
                return true;
            }
            case kArray: {
                std::uint32_t n;
                if (!r_.U32(n)) return Fail("truncated array");
                // Each item takes at least one byte: a count beyond the rest is a lie.
                if (n > r_.remaining()) return Fail("array count beyond the data");
                AssetValue::Array items;
                // The count is still only a claim here. A count of 1000000 reserves 4096 slots,
                // and the vector grows further only as items really parse.
                items.reserve(std::min<std::uint32_t>(n, 4096));
                for (std::uint32_t i = 0; i < n; ++i) {
                    AssetValue item;
                    if (!Value(item, depth + 1)) return false;
                    items.push_back(std::move(item));
                }
                out = AssetValue(std::move(items));
                return true;
            }
            case kMap: {
                std::uint32_t n;
                if (!r_.U32(n)) return Fail("truncated map");
                // The smallest entry is 5 bytes: a 4-byte length for an empty key and a 1-byte
                // tag. With 12 bytes left, at most 2 entries can be real.
                if (n > r_.remaining() / 5) return Fail("map count beyond the data");
                AssetValue::Map items;
                items.reserve(std::min<std::uint32_t>(n, 4096));
                std::unordered_set<std::string> keys;
                for (std::uint32_t i = 0; i < n; ++i) {
                    std::string key;
                    if (!String(key)) return false;
                    // Map is a plain vector and would accept a repeated key, whose later value
                    // Find could never reach. The set keeps this check from scanning all earlier
                    // keys for each entry.
                    if (!keys.insert(key).second) return Fail("duplicate map key");
                    AssetValue item;
                    if (!Value(item, depth + 1)) return false;
                    items.emplace_back(std::move(key), std::move(item));
                }
                out = AssetValue(std::move(items));
                return true;
            }
            case kRef: {
                AssetRef ref;
                std::uint8_t type;
                if (!String(ref.bundle) || !String(ref.name) || !r_.U8(type)) return Fail("truncated reference");
                // Checked before the cast, so an out-of-range byte never becomes an AssetType.
                if (type > kLastAssetType) return Fail("reference to an unknown asset type");
                ref.type = static_cast<AssetType>(type);
                out = AssetValue(std::move(ref));
                return true;
            }
            default: return Fail("unknown value tag");
        }
    }

    bool String(std::string& out) {
        std::uint32_t n;
        std::string_view s;
        if (!r_.U32(n) || !r_.Text(n, s)) return Fail("truncated string");
        // Copies the text, so the decoded tree does not depend on the input staying alive.
        out.assign(s);
        return true;
    }

    // Keeps the first message, which is the most specific one: a reference cut inside its bundle
    // name reports "truncated string" from String, not the caller's "truncated reference".
    bool Fail(const char* why) {
        if (error_.empty()) error_ = why;
        return false;
    }

    ByteReader r_;
    std::string error_;
    std::size_t nodes_ = 0;
};

}  // namespace

// Integers beyond 2^53 may be rounded: 9007199254740993 comes back as 9007199254740992. Use AsInt
// where the exact value matters.
std::optional<double> AssetValue::AsNumber() const {
    if (auto* i = std::get_if<std::int64_t>(&v_)) return static_cast<double>(*i);
    if (auto* d = std::get_if<double>(&v_)) return *d;
    return std::nullopt;
}

// A linear scan over the entries. The pointer refers into the map's own storage, so adding a key
// with Set can invalidate it.
const AssetValue* AssetValue::Find(std::string_view key) const {
    const Map* m = AsMap();
    if (!m) return nullptr;
    for (const auto& [k, v] : *m) {
        if (k == key) return &v;
    }
    return nullptr;
}

// Replacing a value keeps the key's position, and a new key goes last. The returned reference
// holds only until another key is added.
AssetValue& AssetValue::Set(std::string_view key, AssetValue value) {
    if (isNull()) v_ = Map{};
    // Throws std::bad_variant_access when the value is neither null nor a map; Push does the same
    // for a value that is not an array.
    Map& m = std::get<Map>(v_);
    for (auto& [k, v] : m) {
        if (k == key) {
            v = std::move(value);
            return v;
        }
    }
    m.emplace_back(std::string(key), std::move(value));
    return m.back().second;
}

AssetValue& AssetValue::Push(AssetValue value) {
    if (isNull()) v_ = Array{};
    Array& a = std::get<Array>(v_);
    a.push_back(std::move(value));
    return a.back();
}

double AssetValue::GetNumber(std::string_view key, double fallback) const {
    const AssetValue* v = Find(key);
    if (!v) return fallback;
    return v->AsNumber().value_or(fallback);
}

// Does not convert: a stored double 3.0 gives the fallback here, while GetNumber accepts both
// kinds.
std::int64_t AssetValue::GetInt(std::string_view key, std::int64_t fallback) const {
    const AssetValue* v = Find(key);
    if (!v) return fallback;
    if (auto* i = v->AsInt()) return *i;
    return fallback;
}

bool AssetValue::GetBool(std::string_view key, bool fallback) const {
    const AssetValue* v = Find(key);
    if (!v) return fallback;
    if (auto* b = v->AsBool()) return *b;
    return fallback;
}

std::string AssetValue::GetString(std::string_view key, std::string_view fallback) const {
    const AssetValue* v = Find(key);
    if (v) {
        if (auto* s = v->AsString()) return *s;
    }
    return std::string(fallback);
}

std::vector<std::uint8_t> AssetValue::Encode() const {
    std::vector<std::uint8_t> out;
    EncodeTo(out);
    return out;
}

void AssetValue::EncodeTo(std::vector<std::uint8_t>& out) const {
    ByteWriter w;
    // Lends the caller's vector to the writer, contents and allocation included, and takes it back
    // below; nothing here clears it first.
    w.buffer().swap(out);
    Write(w, *this);
    out = w.Take();
}

Result<AssetValue> AssetValue::Decode(std::span<const std::uint8_t> bytes) {
    Parser p(bytes);
    AssetValue v;
    if (!p.Value(v, 0)) return engine::Fail(p.error_);
    // One leftover byte is enough to fail, so a valid value followed by padding is rejected.
    if (!p.r_.atEnd()) return engine::Fail("bytes after the value");
    return v;
}

}  // namespace engine
