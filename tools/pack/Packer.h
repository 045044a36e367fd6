#pragma once
// Runs a whole pack: the package archive from the source tree as it is, and one versioned CDN root per
// described CDN version (source plus that version's overlay), with the file lists, version.txt and
// check.txt. The same input always gives the same bytes.
//
// Output folder:
//   <archive>                                  the package (zip): assets/filelist.txt, assets/version.txt,
//                                              the package texts, assets/<platform>/<bundles>, the store
//   cdn/check.txt, cdn/version.txt             root key files (version.txt: the last CDN version)
//   cdn/<version>/filelist.txt, basefilelist.txt, basefilelist_little.txt, and every listed file
#include <cstdint>
#include <filesystem>
#include <string>

#include "tools/pack/ContentBuilder.h"
#include "tools/pack/PackDescription.h"

namespace vorn::pack {

class Packer {
public:
    Packer(PackDescription description, MaskConstants mask, std::uint8_t packageXorKey)
        : d_(std::move(description)), mask_(mask), xorKey_(packageXorKey) {}

    bool Run(const std::filesystem::path& sourceRoot, const std::filesystem::path& outDir, std::string* error) const;

    // The file-list text of built files: one "name\tcrc\tsizeKB" line each, in name order.
    static std::string ListOf(const std::vector<BuiltFile>& files, bool baseOnly);

private:
    bool WritePackage(const SourceTree& tree, const std::vector<BuiltFile>& files, const std::filesystem::path& path,
                      std::string* error) const;
    bool WriteCdnVersion(const std::vector<BuiltFile>& files, const std::filesystem::path& root, std::string* error) const;

    PackDescription d_;
    MaskConstants mask_;
    std::uint8_t xorKey_;
};

// Writes a file, creating its folders.
bool WriteFileBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes, std::string* error);
bool WriteFileText(const std::filesystem::path& path, const std::string& text, std::string* error);

}  // namespace vorn::pack
