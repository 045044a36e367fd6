#pragma once
// Small helpers shared by the map tests: grids drawn as rows of block-type digits (row 0 first) and a
// capture of the engine's error log.
#include "engine/log/Debug.h"
#include "shell/map/AStar.h"

#include <string>
#include <vector>

namespace vorn::test {

inline std::string GridText(const std::vector<std::string>& rows) {
    std::string data;
    for (const std::string& row : rows) data += row;
    return std::to_string(rows.empty() ? 0 : rows[0].size()) + "," + std::to_string(rows.size()) + "," + data;
}

inline AStar& LoadRows(const std::vector<std::string>& rows, int mapId = 1) {
    AStar& grid = AStar::Instance();
    if (const engine::Status loaded = grid.LoadText(GridText(rows), mapId); !loaded)
        throw std::runtime_error("test grid refused: " + loaded.error());
    return grid;
}

class ErrorLog {
public:
    ErrorLog()
        : sub_(engine::Debug::Subscribe([this](const std::string& text, const std::string&, engine::LogType type) {
              if (type == engine::LogType::Error) lines.push_back(text);
          })) {}
    std::vector<std::string> lines;

private:
    engine::LogSubscription sub_;
};

}  // namespace vorn::test
