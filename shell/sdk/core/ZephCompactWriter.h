#pragma once
// Writes an entity's compact JSON text directly, without building the node tree first. It covers the
// common case (no declared properties, open members of plain kinds, valid UTF-8) and declines everything
// else, so the caller falls back to the node tree; where it writes, the text is the node tree's byte for byte.
#include <string>

namespace ZephSDK {

class ZephEntity;

class ZephCompactWriter {
public:
    // Appends the entity's JSON object to `out` (null members left out); false (with `out` unspecified)
    // when the entity needs the node tree.
    static bool TryWrite(const ZephEntity& entity, std::string& out);
};

}  // namespace ZephSDK
