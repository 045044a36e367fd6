/*
 * Orders two dotted versions by turning both into lists of numbers and comparing these from the
 * left; the plain text order is used when either one does not parse.
 */
#include "shell/boot/VersionOrder.h"

#include <optional>
#include <string>
#include <vector>

#include "engine/text/Str.h"

namespace vorn {

using engine::Str;

namespace {

// The dotted pieces as numbers; nullopt when a piece is not a plain decimal number.
std::optional<std::vector<long long>> NumericPieces(std::string_view version) {
    std::vector<long long> pieces;
    for (const std::string& piece : Str::Split(version, '.')) {
        // Eighteen digits stay below the range of long long, so the sum below cannot overflow;
        // longer pieces count as not numeric.
        if (piece.empty() || piece.size() > 18) return std::nullopt;
        long long n = 0;
        for (const char c : piece) {
            if (c < '0' || c > '9') return std::nullopt;
            n = n * 10 + (c - '0');
        }
        pieces.push_back(n);
    }
    return pieces;
}

}  // namespace

int CompareVersions(std::string_view a, std::string_view b) {
    const auto x = NumericPieces(a);
    const auto y = NumericPieces(b);
    // One bad piece on either side switches the whole comparison to text.
    if (!x || !y) {
        const int cmp = Str::Compare(a, b, engine::StringComparison::Ordinal);
        return cmp < 0 ? -1 : (cmp > 0 ? 1 : 0);
    }
    const std::size_t n = std::max(x->size(), y->size());
    for (std::size_t i = 0; i < n; ++i) {
        const long long p = i < x->size() ? (*x)[i] : 0;
        const long long q = i < y->size() ? (*y)[i] : 0;
        if (p != q) return p < q ? -1 : 1;
    }
    return 0;
}

}  // namespace vorn
