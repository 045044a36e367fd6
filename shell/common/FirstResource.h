#pragma once
// The boot's file-list dictionaries (package, out directory, CDN, the base list of an update), the shared
// size table and the check tables of check.txt.
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace vorn {

struct FirstResourceState {
    using FileDic = std::map<std::string, std::string, std::less<>>;
    using SizeDic = std::map<std::string, int, std::less<>>;
    using TextDic = std::map<std::string, std::string, std::less<>>;

    // Absent until their list is read; each read replaces the map.
    std::shared_ptr<FileDic> _appFileDic, _sdFileDic, _serverFileDic, _baseFileDic;
    SizeDic _fileSizeDic;
    // Check tables: keyed by a versioned key (ResourceKey / PackageKey) or by an unversioned id (the "2" ones).
    TextDic UpdateUrlDic, ServerListDic, CheckDic, SpcCheckDic, UpdateUrlDic2, ServerListDic2;
    std::string ResourceKey = "ResourceKey";
    std::string PackageKey = "PackageKey";
};

class FirstResource {
public:
    using FileDic = FirstResourceState::FileDic;
    using SizeDic = FirstResourceState::SizeDic;
    using TextDic = FirstResourceState::TextDic;

    static inline FirstResourceState state_;
    static inline std::shared_ptr<FileDic>& _appFileDic = state_._appFileDic;
    static inline std::shared_ptr<FileDic>& _sdFileDic = state_._sdFileDic;
    static inline std::shared_ptr<FileDic>& _serverFileDic = state_._serverFileDic;
    static inline std::shared_ptr<FileDic>& _baseFileDic = state_._baseFileDic;
    static inline SizeDic& _fileSizeDic = state_._fileSizeDic;
    static FileDic* AppFileDic() { return _appFileDic.get(); }
    static FileDic* SdFileDic() { return _sdFileDic.get(); }
    static FileDic* ServerFileDic() { return _serverFileDic.get(); }
    static FileDic* BaseFileDic() { return _baseFileDic.get(); }
    static SizeDic& FileSizeDic() { return _fileSizeDic; }

    static inline TextDic& UpdateUrlDic = state_.UpdateUrlDic;
    static inline TextDic& ServerListDic = state_.ServerListDic;
    static inline TextDic& CheckDic = state_.CheckDic;
    static inline TextDic& SpcCheckDic = state_.SpcCheckDic;
    static inline TextDic& UpdateUrlDic2 = state_.UpdateUrlDic2;
    static inline TextDic& ServerListDic2 = state_.ServerListDic2;
    static inline std::string& ResourceKey = state_.ResourceKey;
    static inline std::string& PackageKey = state_.PackageKey;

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

    // A fresh state object (a new boot in the same process: tests).
    static void ResetState();
};

}  // namespace vorn
