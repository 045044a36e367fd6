/*
 * Turns a path handed in by a caller into a full path for writing, in two stages. The name is
 * first judged as text, then the folders and links it meets on disk are resolved and compared with
 * the canonical data directory. Each refusal leaves through one helper that fills the optional
 * reason and yields no path.
 */
#include "shell/common/DataDirPath.h"

#include <algorithm>
#include <system_error>

#include "engine/app/Application.h"
#include "engine/io/SafePath.h"

namespace vorn {
namespace fs = std::filesystem;
namespace {

std::optional<fs::path> Refuse(std::string* reason, std::string text) {
    if (reason) *reason = std::move(text);
    return std::nullopt;
}

// Compares whole pieces, not characters: with base /data/app neither /data/app2 nor /data/app
// itself counts as below it.
bool Below(const fs::path& base, const fs::path& p) {
    const auto [b, t] = std::mismatch(base.begin(), base.end(), p.begin(), p.end());
    return b == base.end() && t != p.end();
}

}  // namespace

std::optional<fs::path> DataDirPath::Resolve(const std::string& path, std::string* reason) {
    const std::string& root = engine::Application::persistentDataPath();
    if (root.empty()) return Refuse(reason, "no data directory");
    if (path.find('\0') != std::string::npos) return Refuse(reason, "the path holds a NUL");
    std::error_code ec;
    const fs::path base = fs::canonical(root, ec);
    if (ec) return Refuse(reason, "the data directory cannot be read: " + ec.message());
    // The name below the data directory, checked piece by piece before the file system is asked anything.
    std::string relative;
    const fs::path given(path);
    if (given.is_absolute()) {
        // Must come before lexically_normal, which folds such pieces away: /data/a/../b would pass
        // as b.
        for (const fs::path& piece : given)
            if (piece == ".." || piece == ".") return Refuse(reason, "\"..\" or \".\" in the path");
        // Measured against the root as persistentDataPath spells it, so a path spelled through the
        // resolved place of a linked root is refused.
        const fs::path rel = given.lexically_normal().lexically_relative(fs::path(root).lexically_normal());
        if (rel.empty() || rel == "." || *rel.begin() == "..") return Refuse(reason, "outside the data directory");
        relative = rel.generic_string();
    } else {
        relative = path;
    }
    if (!engine::SafePath::IsSafeRelative(relative)) return Refuse(reason, "not a plain name below the data directory");
    const fs::path target = base / relative;
    // Every existing piece on the way, links resolved, must stay below the data directory.
    const fs::path folder = fs::canonical(target.parent_path(), ec);
    if (ec) return Refuse(reason, "the folder does not exist");
    if (folder != base && !Below(base, folder)) return Refuse(reason, "a link leads outside the data directory");
    const fs::path file = folder / target.filename();
    if (fs::is_symlink(fs::symlink_status(file, ec))) {
        const fs::path linked = fs::weakly_canonical(file, ec);
        if (ec || !Below(base, linked)) return Refuse(reason, "a link leads outside the data directory");
        return linked;
    }
    // A file that does not exist yet passes; only an existing folder is refused here.
    if (fs::is_directory(fs::status(file, ec))) return Refuse(reason, "the path is a folder");
    return file;
}

}  // namespace vorn
