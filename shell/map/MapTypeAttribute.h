#pragma once
// The list of map types offered by the map-editing tools' inspector: read once from the development
// workspace's "MapType.txt" (GB2312 text, entries "name=type" separated by ","). Not part of the shipped game.
#include <string>
#include <vector>

namespace vorn {

struct MapTypeAttributeState {
    bool loaded = false;
    std::vector<std::string> names;
    std::vector<int> types;
};

class MapTypeAttribute {
public:
    // Relative to the editor's data folder.
    static constexpr const char* MAP_TYPE_FILE = "/../../../ExcelConfig/MapType.txt";

    // Reads the file unless it was read already (a missing file leaves both lists empty until Clear).
    static void Init();
    static const std::vector<std::string>& GetNames();
    // The type at that position of the list, 0 when there is none.
    static int GetMapTypeByIdx(int idx);
    // Position of the first entry with that type, -1 when none.
    static int GetDefaultIndex(int mapType);
    // Forgets both lists so that the next call reads the file again (also a new process's state).
    static void Clear();

private:
    static void Parse(const std::string& gb2312Text);

    static inline MapTypeAttributeState state_;
    static inline bool& _loaded = state_.loaded;
    static inline std::vector<std::string>& _names = state_.names;
    static inline std::vector<int>& _types = state_.types;
};

}  // namespace vorn
