#pragma once
// Checks a CDN tree against its own lists: every listed file is there with the listed CRC and size, the
// small base list is part of the full one, the list names the main script bundle, the script bundles
// unmask into bundles that open, and the manifest names only listed bundles.
#include <filesystem>
#include <string>
#include <vector>

#include "tools/pack/ContentBuilder.h"

namespace vorn::pack {

class CdnVerifier {
public:
    CdnVerifier(MaskConstants mask, std::string platform) : mask_(mask), platform_(std::move(platform)) {}

    // Problems found, one line each; empty when the tree is sound.
    std::vector<std::string> Verify(const std::filesystem::path& cdnRoot) const;

private:
    void VerifyVersion(const std::filesystem::path& root, const std::string& version,
                       std::vector<std::string>& problems) const;

    MaskConstants mask_;
    std::string platform_;
};

}  // namespace vorn::pack
