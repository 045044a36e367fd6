#pragma once
// A walk-grid cell: its block type and its column and row. Arithmetic and comparison look at the
// coordinates only and every arithmetic result has block type 0.
#include <cmath>
#include <limits>

namespace vorn {

struct MapCell {
    int blockType = 0;
    int _x = 0;  // column
    int _y = 0;  // row

    constexpr MapCell() = default;
    constexpr MapCell(int x, int y) : _x(x), _y(y) {}
    // Truncation toward zero; values beyond the int range saturate and NaN reads as 0, so no input
    // reaches an undefined conversion.
    MapCell(float x, float y) : _x(TruncateToInt(x)), _y(TruncateToInt(y)) {}

    static constexpr int Wrap(unsigned v) { return static_cast<int>(v); }

    static int TruncateToInt(double v) {
        if (std::isnan(v)) return 0;
        if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
        if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
        return static_cast<int>(v);
    }

    // Wrapping arithmetic: cells come from scripts and fuzzed input, and an overflow must not be undefined.
    friend constexpr MapCell operator+(const MapCell& a, const MapCell& b) {
        return {Wrap(unsigned(a._x) + unsigned(b._x)), Wrap(unsigned(a._y) + unsigned(b._y))};
    }
    friend constexpr MapCell operator-(const MapCell& a, const MapCell& b) {
        return {Wrap(unsigned(a._x) - unsigned(b._x)), Wrap(unsigned(a._y) - unsigned(b._y))};
    }
    friend constexpr MapCell operator*(const MapCell& a, int k) {
        return {Wrap(unsigned(a._x) * unsigned(k)), Wrap(unsigned(a._y) * unsigned(k))};
    }
    friend constexpr bool operator==(const MapCell& a, const MapCell& b) { return a._x == b._x && a._y == b._y; }
};

}  // namespace vorn
