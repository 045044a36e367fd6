/*
 * Writes an entity as JSON text by recursion: WriteEntity walks the open text members, then the
 * open object members, and WriteValue picks the form by type, coming back to WriteEntity for
 * nested records. A false at any depth passes straight up to TryWrite, so one value that cannot be
 * written here declines the whole entity. Every level appends to the same `out` and none rolls
 * back, so text appended before a false is incomplete.
 */
#include "shell/sdk/core/ZephCompactWriter.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "shell/sdk/core/JSONTree.h"
#include "shell/sdk/core/ZephEntity.h"

namespace ZephSDK {
namespace {

bool ValidUtf8(std::string_view s) {
    std::size_t i = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    while (i < n) {
        // Runs of ASCII eight bytes at a time.
        while (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            // The mask tests the top bit of all eight bytes at once, so byte order does not
            // matter. On a hit the code below steps byte by byte up to the character that set it.
            if (word & 0x8080808080808080ULL) break;
            i += 8;
        }
        // The fast loop can end exactly at n, for example with 16 ASCII bytes, and p[i] would then
        // lie past the text.
        if (i >= n) break;
        unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len;
        // Only the second byte's range depends on the lead byte. E0 9F BF would encode U+07FF,
        // which fits in two bytes, so 9F < A0 rejects it; ED A0 80 would be the surrogate U+D800,
        // and A0 > 9F rejects that.
        unsigned char lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) len = 2;
        else if (c == 0xE0) len = 3, lo = 0xA0;
        else if (c >= 0xE1 && c <= 0xEC) len = 3;
        else if (c == 0xED) len = 3, hi = 0x9F;
        else if (c >= 0xEE && c <= 0xEF) len = 3;
        else if (c == 0xF0) len = 4, lo = 0x90;
        else if (c >= 0xF1 && c <= 0xF3) len = 4;
        else if (c == 0xF4) len = 4, hi = 0x8F;
        else return false;
        if (i + len > n) return false;
        if (p[i + 1] < lo || p[i + 1] > hi) return false;
        for (std::size_t k = 2; k < len; ++k)
            if (p[i + k] < 0x80 || p[i + k] > 0xBF) return false;
        i += len;
    }
    return true;
}

bool WriteString(std::string_view s, std::string& out) {
    if (!ValidUtf8(s)) return false;
    out += '"';
    std::size_t plain = 0;  // start of the run of characters written as they are
    for (std::size_t i = 0; i < s.size(); ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c > 0x1F && c != '"' && c != '\\') continue;
        // Flushes the plain run before the escape. For a"b, i = 1 appends a, plain becomes 2, the
        // escaped quote follows, and the append after the loop adds b.
        out.append(s, plain, i - plain);
        plain = i + 1;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            }
        }
    }
    out.append(s, plain, s.size() - plain);
    out += '"';
    return true;
}

bool WriteEntity(const ZephEntity& e, std::string& out);

// One value written as the node tree writes a value of this type; false to decline.
bool WriteValue(const ZephType& type, const ZephValue& v, std::string& out) {
    switch (type.kind) {
        case ZephTypeKind::Text:
            if (auto* s = std::get_if<std::string>(&v)) return WriteString(*s, out);
            return false;
        case ZephTypeKind::Int32:
            if (auto* i = std::get_if<std::int32_t>(&v)) return out += std::to_string(*i), true;
            return false;
        case ZephTypeKind::Int64:
            if (auto* i = std::get_if<std::int64_t>(&v)) return out += std::to_string(*i), true;
            return false;
        case ZephTypeKind::Boolean:
            if (auto* b = std::get_if<bool>(&v)) return out += (*b ? "true" : "false"), true;
            return false;
        case ZephTypeKind::Enum:
            if (auto* en = std::get_if<ZephEnumValue>(&v)) return out += std::to_string(en->value), true;
            return false;
        case ZephTypeKind::Float32:
        case ZephTypeKind::Float64: {
            // Float formatting is the node tree's own.
            JSONTree one = JSONTree::Array();
            // The value goes into a one-element array under an empty key and is read back as text,
            // so both paths share one number format. A null node declines.
            if (!JsonImplWithNodeTree::BaseTypeAddToJSONNode(one, type, {}, v, false, nullptr)) return false;
            JSONNode n = one.root()[std::size_t{0}];
            if (n.IsNull()) return false;
            out += n.ToString();
            return true;
        }
        case ZephTypeKind::Record:
            if (auto* e = std::get_if<std::shared_ptr<ZephEntity>>(&v); e && *e) return WriteEntity(**e, out);
            return false;
        case ZephTypeKind::List: {
            auto* l = std::get_if<std::shared_ptr<ZephList>>(&v);
            if (l == nullptr || *l == nullptr) return false;
            out += '[';
            bool first = true;
            for (const auto& item : (*l)->items) {
                const ZephType* t = RuntimeTypeOf(item);
                // An element with no runtime type, or one that does not fit the declared element
                // type, declines the list. The check comes first because WriteValue is then driven
                // by the declared type, not the element's own.
                if (t == nullptr || !t->IsAssignableTo(*type.element)) return false;
                if (!first) out += ',';
                first = false;
                if (!WriteValue(*type.element, item, out)) return false;
            }
            out += ']';
            return true;
        }
        default: return false;
    }
}

bool WriteEntity(const ZephEntity& e, std::string& out) {
    // Properties inherited from a base class count too, and nested records pass through here as
    // well.
    if (!e.zephClass().properties().empty()) return false;
    out += '{';
    bool first = true;
    auto key = [&](const std::string& k) {
        if (!first) out += ',';
        first = false;
        if (!WriteString(k, out)) return false;
        out += ':';
        return true;
    };
    const auto& texts = e.getDictionary();
    for (const auto& [k, v] : texts) {
        // Skipped before key() runs, so a null member leaves neither a comma nor a change to
        // `first`.
        if (!v) continue;
        if (!key(k) || !WriteString(*v, out)) return false;
    }
    for (const auto& [k, v] : e.getDictionaryObj()) {
        if (IsNullValue(v)) continue;
        // The lookup ignores case and also finds null text members: a text "Id" and an object "id"
        // decline even if the text is null and was skipped above.
        if (texts.Contains(k)) return false;  // may replace a text member in its place
        const ZephType* t = RuntimeTypeOf(v);
        if (!key(k) || !WriteValue(*t, v, out)) return false;
    }
    out += '}';
    return true;
}

}  // namespace

bool ZephCompactWriter::IsStrictUtf8(std::string_view text) { return ValidUtf8(text); }

bool ZephCompactWriter::TryWrite(const ZephEntity& entity, std::string& out) { return WriteEntity(entity, out); }

}  // namespace ZephSDK
