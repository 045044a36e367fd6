/*
 * Turns a folder on disk into a sorted map from relative name to real path, then answers lookups
 * from that map. Scan fills it once, the base first and the overlays over it; afterwards Collect
 * and Children work on the names alone, and just Read goes back to the disk. Names below one
 * folder lie side by side in the sorted map, which the prefix searches rely on.
 */
#include "tools/pack/SourceTree.h"

#include <fstream>
#include <iterator>

namespace vorn::pack {
namespace fs = std::filesystem;
namespace {

bool Walk(const fs::path& base, std::map<std::string, fs::path>& out, std::string* error) {
    std::error_code ec;
    if (!fs::is_directory(base, ec)) {
        if (error) *error = "not a folder: " + base.string();
        return false;
    }
    fs::recursive_directory_iterator it(base, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const auto name = it->path().filename().string();
        if (!name.empty() && name[0] == '.') {
            // Keeps the walk out of a dot folder, so the files below it are skipped too.
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file()) continue;
        out[fs::relative(it->path(), base).generic_string()] = it->path();
    }
    // Covers a failure to open the folder as well as one that ended the loop midway.
    if (ec) {
        if (error) *error = "cannot list " + base.string() + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace

std::optional<SourceTree> SourceTree::Scan(const fs::path& root, const std::vector<std::string>& overlays,
                                          std::string* error) {
    SourceTree t;
    if (!Walk(root, t.files_, error)) return std::nullopt;
    for (const auto& overlay : overlays) {
        std::map<std::string, fs::path> over;
        if (!Walk(root / overlay, over, error)) return std::nullopt;
        // With overlay "v2", root/v2/ui/a.txt takes over the name "ui/a.txt"; the base walk has
        // also listed it as "v2/ui/a.txt".
        for (auto& [name, path] : over) t.files_[name] = path;
    }
    return t;
}

std::vector<std::string> SourceTree::Collect(const std::string& source) const {
    std::vector<std::string> out;
    if (files_.count(source)) {
        out.push_back(source);
        return out;
    }
    std::string prefix = source;
    // The slash keeps "ui/load" from matching "ui/loadingview/x"; an empty name matches the whole
    // tree.
    if (!prefix.empty() && prefix.back() != '/') prefix.push_back('/');
    for (auto it = files_.lower_bound(prefix); it != files_.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
        out.push_back(it->first);
    }
    return out;
}

std::vector<std::string> SourceTree::Children(const std::string& folder) const {
    std::vector<std::string> out;
    std::string prefix = folder;
    if (!prefix.empty() && prefix.back() != '/') prefix.push_back('/');
    for (auto it = files_.lower_bound(prefix); it != files_.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
        std::string child = it->first.substr(prefix.size());
        child = child.substr(0, child.find('/'));
        // For "ui", the files "ui/a/x", "ui/a/y" and "ui/b.txt" give "a" and "b.txt": repeats are
        // adjacent, so comparing with the last name is enough.
        if (out.empty() || out.back() != child) out.push_back(std::move(child));
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> SourceTree::Read(const std::string& name, std::string* error) const {
    auto it = files_.find(name);
    if (it == files_.end()) {
        if (error) *error = "no source file " + name;
        return std::nullopt;
    }
    std::ifstream in(it->second, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read " + it->second.string();
        return std::nullopt;
    }
    // An empty file gives an empty vector, not nullopt.
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace vorn::pack
