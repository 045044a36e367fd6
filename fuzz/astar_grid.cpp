// Walk-grid assets and searches on fuzzed grids: the raw text goes through the grid parser, and a grid
// built from the same bytes is searched between fuzzed endpoints (including cells far outside it).
#include "engine/log/Debug.h"
#include "shell/map/AStar.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace {

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::uint8_t Byte() {
        if (size == 0) return 0;
        --size;
        return *data++;
    }
    int Int() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 8) | Byte();
        // Mostly near the grid, sometimes anywhere in the int range.
        if ((v & 0x80000000u) == 0) return static_cast<int>(v % 80) - 8;
        return static_cast<int>(v);
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Debug::SetConsoleQuiet(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vorn;
    AStar& grid = AStar::Instance();
    (void)grid.LoadText(std::string_view(reinterpret_cast<const char*>(data), size), 1);

    Reader in{data, size};
    const int width = 1 + in.Byte() % 48;
    const int height = 1 + in.Byte() % 48;
    std::string text = std::to_string(width) + "," + std::to_string(height) + ",";
    for (int i = 0; i < width * height; ++i) {
        // Mostly open ground, with walls, blue cells and every other low-nibble value.
        const std::uint8_t b = in.Byte();
        text += static_cast<char>('0' + (b < 150 ? 0 : b % 16));
    }
    (void)grid.LoadText(text, 2);

    for (int q = 0; q < 4 && in.size > 0; ++q) {
        const MapCell a{in.Int(), in.Int()};
        const MapCell b{in.Int(), in.Int()};
        const SeekStatus mode = static_cast<SeekStatus>(in.Byte() % 3);
        if (const auto* path = grid.GetPath(a, b, mode)) {
            if (path->empty() || !(path->back() == b) || !grid.IsReachable(a, b)) __builtin_trap();
        }
        grid.IsThrough(a, b, mode);
        grid.GetNearestDisBlockPos(a, mode);
        grid.GetNearestDisBlockPos(a._x, mode);
        grid.GetJoystickPath(a._x, a._y, MapCell{b._x % 3, b._y % 3});
        float f[4];
        for (float& v : f) {
            std::uint32_t bits = static_cast<std::uint32_t>(in.Int());
            std::memcpy(&v, &bits, sizeof v);
        }
        grid.GetPath(engine::Vector3{f[0], 0, f[1]}, engine::Vector3{f[2], 0, f[3]}, mode);
        grid.IsBlock(engine::Vector3{f[0], 0, f[1]}, mode);
        grid.IsSafetyArea(engine::Vector3{f[2], 0, f[3]});
    }
    return 0;
}
