// vorn-grid: draws a walk grid and the route the game's path finder takes between two cells, as PNG.
//   vorn-grid GRID.txt --from X,Y --to X,Y --out route.png [--cell PIXELS] [--seek run|auto_run]
// Exit status (the scheme of the other tools): 0 picture written with a route, 1 the picture could not be
// written, 2 bad usage or an unreadable grid file, 3 the grid text is not a grid, or there is no route (the
// picture is still written, without one).
#include <CLI/CLI.hpp>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>

#include "tools/grid/GridPicture.h"
#include "tools/grid/RouteRequest.h"

#ifndef VORN_VERSION
#define VORN_VERSION "unknown"
#endif

namespace {

enum : int { kExitOk = 0, kExitOutput = 1, kExitUsage = 2, kExitContent = 3 };

bool ParseCell(const std::string& text, vorn::MapCell& cell) {
    static const std::regex form(R"((\d{1,7}),(\d{1,7}))");
    std::smatch m;
    if (!std::regex_match(text, m, form)) return false;
    cell = vorn::MapCell(std::stoi(m[1]), std::stoi(m[2]));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"vorn-grid: draws a walk grid (row 0 at the top) and the A* route between two cells as PNG"};
    cli.set_version_flag("--version", std::string("vorn-grid ") + VORN_VERSION);
    cli.footer("Exit status: 0 written with a route, 1 the picture could not be written, 2 bad usage or an\n"
               "unreadable grid file, 3 not a grid, or no route between the cells (the picture is still written).");
    std::string gridFile, from, to, out, seek = "auto_run";
    int cell = 8;
    cli.add_option("grid", gridFile, "Walk-grid asset: \"width,height,cells\"")->required();
    cli.add_option("--from", from, "Start cell as COLUMN,ROW")->required();
    cli.add_option("--to", to, "Goal cell as COLUMN,ROW")->required();
    cli.add_option("--out", out, "PNG to write")->required();
    cli.add_option("--cell", cell, "Pixels per cell")->check(CLI::Range(1, 64))->capture_default_str();
    cli.add_option("--seek", seek, "Who walks: run (the player steers) or auto_run (automatic movement)")
        ->check(CLI::IsMember({"run", "auto_run"}))
        ->capture_default_str();
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e) == 0 ? kExitOk : kExitUsage;
    }
    vorn::MapCell start, goal;
    if (!ParseCell(from, start) || !ParseCell(to, goal)) {
        std::fputs("vorn-grid: --from and --to take COLUMN,ROW (two whole numbers)\n", stderr);
        return kExitUsage;
    }
    std::ifstream in(gridFile, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "vorn-grid: cannot read %s\n", gridFile.c_str());
        return kExitUsage;
    }
    const std::string text(std::istreambuf_iterator<char>(in), {});
    const auto seekStatus = seek == "run" ? vorn::SeekStatus::run : vorn::SeekStatus::auto_run;
    auto route = vorn::grid::FindRoute(text, start, goal, seekStatus);
    if (!route) {
        std::fprintf(stderr, "vorn-grid: %s: %s\n", gridFile.c_str(), route.error().c_str());
        return kExitContent;
    }
    const auto image =
        vorn::grid::RenderGrid(route->width, route->height, route->blockTypes, cell, route->cells, start, goal);
    if (const engine::Status written = image.WritePng(out); !written) {
        std::fprintf(stderr, "vorn-grid: %s\n", written.error().c_str());
        return kExitOutput;
    }
    if (route->waypoints.empty()) {
        std::printf("vorn-grid: no route from %s to %s; %s shows the grid\n", from.c_str(), to.c_str(), out.c_str());
        return kExitContent;
    }
    std::printf("vorn-grid: %s: %dx%d grid, route of %zu waypoints over %zu cells\n", out.c_str(), route->width,
                route->height, route->waypoints.size(), route->cells.size());
    return kExitOk;
}
