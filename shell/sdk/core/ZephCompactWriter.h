#pragma once
// Writes an entity's compact JSON text directly, without building the node tree first. It covers the
// common case (no declared properties, open members of plain kinds, valid UTF-8) and declines everything
// else, so the caller falls back to the node tree; where it writes, the text is the node tree's byte for byte.
#include <string>
#include <string_view>

namespace ZephSDK {

class ZephEntity;

class ZephCompactWriter {
public:
    // Appends the entity's JSON object to `out` (null members left out); false (with `out` unspecified)
    // when the entity needs the node tree.
    static bool TryWrite(const ZephEntity& entity, std::string& out);
    // Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF), as the node tree's writer
    // takes it unchanged; it replaces anything else.
    static bool IsStrictUtf8(std::string_view text);
};

}  // namespace ZephSDK
