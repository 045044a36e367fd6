#pragma once
// A view of a content source folder as relative file names ("ui/loadingview/LoadingView.prefab"), with
// overlay folders whose files replace or add to it in order (the content of later CDN versions).
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vorn::pack {

class SourceTree {
public:
    // Files starting with "." are skipped. Overlays are relative to `root`, each applied over the ones before.
    static std::optional<SourceTree> Scan(const std::filesystem::path& root, const std::vector<std::string>& overlays,
                                          std::string* error);

    bool Has(const std::string& name) const { return files_.count(name) != 0; }
    // A file name itself, or every file below a folder name, in name order.
    std::vector<std::string> Collect(const std::string& source) const;
    // The names of the files and folders directly inside a folder, in name order.
    std::vector<std::string> Children(const std::string& folder) const;
    std::optional<std::vector<std::uint8_t>> Read(const std::string& name, std::string* error) const;

private:
    std::map<std::string, std::filesystem::path> files_;
};

}  // namespace vorn::pack
