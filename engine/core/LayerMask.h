#pragma once
// Layers 0..31 by number and name, and masks of them.
#include <string>
#include <string_view>

namespace engine {

struct LayerMask {
    int value = 0;
    static int NameToLayer(std::string_view name);  // -1 when unnamed
    static std::string LayerToName(int layer);       // "" when unnamed
    static void SetLayerName(int layer, std::string name);
    template <typename... Names>
    static int GetMask(Names... names) {
        int mask = 0;
        ((mask |= MaskOf(std::string_view(names))), ...);
        return mask;
    }
    bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value & (1 << layer)) != 0; }

private:
    static int MaskOf(std::string_view name) {
        const int l = NameToLayer(name);
        return l < 0 ? 0 : (1 << l);
    }
};

}  // namespace engine
