#pragma once
// The vorn-pack command line:
//   vorn-pack build SOURCE [--description FILE] --out DIR [--settings FILE]
//   vorn-pack verify CDN_DIR [--platform NAME] [--settings FILE]
// Exit code 0 on success, 1 on a failed build or a tree with problems, 2 on bad arguments.
#include <ostream>

namespace vorn::pack {

int RunPackCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace vorn::pack
