#pragma once
// The vorn-pack command line:
//   vorn-pack build SOURCE [--description FILE] --out DIR [--settings FILE] [--json] [--quiet]
//   vorn-pack verify CDN_DIR [--platform NAME] [--settings FILE]
//   vorn-pack --version
// Exit codes (docs/vorn-pack.md): 0 success, 1 the output could not be written, 2 bad command line or
// settings, 3 the content is wrong (description, sources, or a CDN tree with problems).
#include <ostream>

namespace vorn::pack {

enum ExitCode : int { kExitOk = 0, kExitOutput = 1, kExitUsage = 2, kExitContent = 3 };

int RunPackCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace vorn::pack
