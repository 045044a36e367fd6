/*
 * Serves the game's file calls from a folder on the local disk, giving back an empty string on
 * success or a failure text. The file and folder operations first pass their path through Resolve,
 * which refuses or translates it, and then work on the local path. Open has to supply the data
 * directory beforehand; while it is empty, Resolve refuses and the cache cleanup stops early.
 */
#include "hosts/wechat/WeChatFiles.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

#include "engine/io/AtomicFile.h"
#include "engine/io/SafePath.h"

namespace vorn::hosts {
namespace fs = std::filesystem;

std::optional<std::string> WeChatFiles::Resolve(const std::string& hostPath, std::string* reason) const {
    const std::string prefix = std::string(kUserDataPath) + "/";
    if (dataDir_.empty() || !hostPath.starts_with(prefix) ||
        !engine::SafePath::IsSafeRelative(std::string_view(hostPath).substr(prefix.size()))) {
        if (reason) *reason = "permission denied, open " + hostPath;
        return std::nullopt;
    }
    return dataDir_ + "/wechat/usr/" + hostPath.substr(prefix.size());
}

std::string WeChatFiles::Read(const std::string& hostPath, std::string& data) const {
    std::string reason;
    const auto local = Resolve(hostPath, &reason);
    if (!local) return reason;
    std::ifstream in(*local, std::ios::binary);
    if (!in) return "no such file or directory, open " + hostPath;
    std::ostringstream text;
    text << in.rdbuf();
    data = text.str();
    return {};
}

std::string WeChatFiles::Write(const std::string& hostPath, const std::string& data) const {
    std::string reason;
    const auto local = Resolve(hostPath, &reason);
    if (!local) return reason;
    std::error_code ec;
    // Parent folders are not created here: writing d/a.json fails until MakeDir has made d.
    if (!fs::is_directory(fs::path(*local).parent_path(), ec)) return "no such file or directory, open " + hostPath;
    return engine::WriteFileAtomically(*local, data).error();
}

std::string WeChatFiles::Access(const std::string& hostPath) const {
    std::string reason;
    const auto local = Resolve(hostPath, &reason);
    if (!local) return reason;
    std::error_code ec;
    return fs::exists(*local, ec) ? std::string() : "no such file or directory " + hostPath;
}

std::string WeChatFiles::Unlink(const std::string& hostPath) const {
    std::string reason;
    const auto local = Resolve(hostPath, &reason);
    if (!local) return reason;
    std::error_code ec;
    // Directories get the same refusal as missing files, so fs::remove below cannot delete an
    // empty folder.
    if (!fs::is_regular_file(*local, ec)) return "no such file or directory " + hostPath;
    return fs::remove(*local, ec) ? std::string() : ec.message();
}

std::string WeChatFiles::MakeDir(const std::string& hostPath, bool recursive) const {
    std::string reason;
    const auto local = Resolve(hostPath, &reason);
    if (!local) return reason;
    std::error_code ec;
    if (fs::exists(*local, ec)) return "file already exists " + hostPath;
    const bool made = recursive ? fs::create_directories(*local, ec) : fs::create_directory(*local, ec);
    // create_directory without an existing parent sets ec, which gives the first text; false
    // without an error gives the second.
    if (!made) return ec ? "no such file or directory " + hostPath : "permission denied " + hostPath;
    return {};
}

std::string WeChatFiles::CleanCache() const {
    if (dataDir_.empty()) return "no data directory";
    std::error_code ec;
    const fs::path cache = fs::path(dataDir_) / "wechat" / "cache";
    // Removing a missing folder is no error, so cleaning twice succeeds.
    fs::remove_all(cache, ec);
    if (ec) return "permission denied " + cache.string();
    fs::create_directories(cache, ec);
    return {};
}

}  // namespace vorn::hosts
