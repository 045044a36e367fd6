#pragma once
// The text of the writable directory's "filelist.txt" from the stored files (name -> CRC text) and the
// listed sizes, built in one pass: the background download asks for it on the main thread after every
// 100th file, when the list may hold thousands of names.
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorn {

// Names whose entry is newer than the list wanted, sorted by name (the first record of a name counts):
// the CRC text to list instead, or none to leave the name out.
using EarlierFileEntries = std::vector<std::pair<std::string, std::optional<std::string>>>;

// One line per stored file in table order: name, CRC text, listed size (0 when none is listed).
std::string FileListText(const std::map<std::string, std::string, std::less<>>& files,
                         const std::map<std::string, int, std::less<>>& sizes, const EarlierFileEntries& earlier = {});

}  // namespace vorn
