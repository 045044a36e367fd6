#pragma once
// The boot's file-list dictionaries (package, out directory, CDN, the base list of an update), the shared
// size table and the check tables of check.txt.
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace vorn {

class FirstResource {
public:
    using FileDic = std::map<std::string, std::string, std::less<>>;
    using SizeDic = std::map<std::string, int, std::less<>>;
    using TextDic = std::map<std::string, std::string, std::less<>>;

    // Absent until their list is read; each read replaces the map.
    static inline std::shared_ptr<FileDic> _appFileDic, _sdFileDic, _serverFileDic, _baseFileDic;
    static inline SizeDic _fileSizeDic;
    static FileDic* AppFileDic() { return _appFileDic.get(); }
    static FileDic* SdFileDic() { return _sdFileDic.get(); }
    static FileDic* ServerFileDic() { return _serverFileDic.get(); }
    static FileDic* BaseFileDic() { return _baseFileDic.get(); }
    static SizeDic& FileSizeDic() { return _fileSizeDic; }

    // Check tables: keyed by a versioned key (ResourceKey / PackageKey) or by an unversioned id (the "2" ones).
    static inline TextDic UpdateUrlDic, ServerListDic, CheckDic, SpcCheckDic, UpdateUrlDic2, ServerListDic2;
    static inline std::string ResourceKey = "ResourceKey";
    static inline std::string PackageKey = "PackageKey";

    // Replaces `dic` by a new map read from the list text and records the listed sizes. Names that could
    // leave their directory are refused and reported.
    static void _ReadFileList(std::shared_ptr<FileDic>& dic, std::string_view text);
    static void InitAppFileList(std::string_view text);
    static void InitSdFileList(std::string_view text);
    static void InitServerFileList(std::string_view text);
    static void InitBaseFileDic(std::string_view text);
    static bool ContainSd(std::string_view path);
    static int GetFileSize(std::string_view key);
    static void WriteLog(std::string_view msg);

    // Everything back to its start (a new boot in the same process: tests).
    static void ResetState();
};

}  // namespace vorn
