#pragma once
// Runs a whole pack: the package archive from the source tree as it is, and one versioned CDN root per
// described CDN version (source plus that version's overlays), with the file lists, version.txt and
// check.txt. The same input always gives the same bytes.
//
// Output folder:
//   <archive>                                  the package (zip): assets/filelist.txt, assets/version.txt,
//                                              the package texts, assets/<platform>/<bundles>, the store
//   cdn/check.txt, cdn/version.txt             root key files (version.txt: the last CDN version)
//   cdn/<version>/filelist.txt, basefilelist.txt, basefilelist_little.txt, and every listed file
//
// Every file is written as soon as it is built (the package's into a folder beside the archive that the zip
// writer reads from), so memory is bounded by the largest file rather than by the source.
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>

#include "tools/pack/ContentBuilder.h"
#include "tools/pack/PackDescription.h"
#include "tools/pack/PackSummary.h"

namespace vorn::pack {

enum class PackOutcome {
    Ok,
    ContentError,  // the description or the sources are wrong: fix the content
    OutputError,   // the output could not be written
};

class Packer {
public:
    // `progress` (may be null) gets a line each time another tenth of a tree's files is built.
    Packer(PackDescription description, MaskConstants mask, std::uint8_t packageXorKey, std::ostream* progress = nullptr)
        : d_(std::move(description)), mask_(mask), xorKey_(packageXorKey), progress_(progress) {}

    [[nodiscard]] PackOutcome Run(const std::filesystem::path& sourceRoot, const std::filesystem::path& outDir,
                                  std::string* error, PackSummary* summary = nullptr) const;

private:
    PackOutcome WritePackage(const SourceTree& tree, const std::filesystem::path& path, Listing& listing,
                             std::string* error) const;
    PackOutcome WriteCdnVersion(const SourceTree& tree, const std::string& name, const std::filesystem::path& root,
                                Listing& listing, std::string& luaMainCrc, std::string* error) const;
    // Why a tree lacks a described source, naming the tree and the version whose overlay has it.
    std::string MissingSourceText(const std::filesystem::path& sourceRoot, const SourceTree& tree,
                                  const std::string& treeName) const;
    ContentBuilder::FileSink Counting(const std::string& treeName, std::size_t total,
                                      const ContentBuilder::FileSink& sink) const;

    PackDescription d_;
    MaskConstants mask_;
    std::uint8_t xorKey_;
    std::ostream* progress_;
};

// Writes a file, creating its folders.
bool WriteFileBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes, std::string* error);
bool WriteFileText(const std::filesystem::path& path, const std::string& text, std::string* error);

}  // namespace vorn::pack
