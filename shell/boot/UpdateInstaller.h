#pragma once
// Installs a finished update: the verified copies of out_tmp/ replace their out/ files, each by a rename of
// a complete copy, so a crash leaves every out/ file either old or new and never truncated; out/filelist.txt
// is replaced the same way, and only after every file is in place. Until then out_tmp/ stays, so the next
// run can install the same copies again without downloading them.
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class FlushBatch;
}

namespace vorn {

enum class InstallResult {
    Installed,   // files, list and clean-up done
    CopyFailed,  // a copy could not be moved in; out/ and its list keep what they had
    ListFailed,  // the new out list could not be written; the old one stays
};

class UpdateInstaller {
public:
    // `copies`: the flushes of the verified copies, started as each was written (the install waits for
    // them); without one, the install flushes every named copy itself.
    UpdateInstaller(std::string outDir, std::string tmpDir, std::shared_ptr<engine::FlushBatch> copies = nullptr);

    // Moves the named copies in, rewrites the out list, removes out_tmp/. failedName: the name to show
    // when a step failed (already logged and reported).
    InstallResult Install(const std::vector<std::string>& names, std::string& failedName);

    // Installs the verified copies into out/, each replaced atomically; false (reported) when one failed.
    bool CopyOutTmpFile(const std::vector<std::string>& names, std::string& failedName);
    // Rewrites out/filelist.txt atomically from the out list merged with the base list, keeping the names
    // whose files are in out/ (`installed`: names just moved in, not looked up again); false (reported)
    // when it could not.
    bool WriteFileList(const std::vector<std::string>& installed = {});
    void RemoveDir(const std::string& path);

    // out/<name> holds the file the base list names (a copy an interrupted install already moved in).
    bool IsInstalled(std::string_view name) const;
    // CRC text of a file read in pieces; empty when it cannot be read.
    static std::string FileCrcText(const std::string& path);

private:
    // Moves in whole the top folders of `names` that out/ lacks; returns those moved. `folders` gets every
    // folder moved in (their names were made in out_tmp/ and must reach the disk too).
    std::set<std::string, std::less<>> MoveNewFolders(const std::vector<std::string>& names,
                                                      std::set<std::string>& folders) const;
    // `folder` and the folders above it up to out/ itself.
    void AddWithParents(const std::string& folder, std::set<std::string>& folders) const;
    // "a" of "a/b/c"; empty for a name at the top.
    static std::string TopFolder(std::string_view name);

    std::string outDir_;
    std::string tmpDir_;
    std::shared_ptr<engine::FlushBatch> copies_;
};

}  // namespace vorn
