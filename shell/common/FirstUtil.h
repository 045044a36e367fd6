#pragma once
// Static helpers and state of the boot code. The pure pieces that the content packer shares (CRC-32 with
// its text form, the package scrambler, line splitting) forward to the content library
// (shell/common/content) in FirstUtil.cpp; the boot state, paths, files and the step log are in
// FirstUtilState.cpp.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class AssetBundle;
class Texture2D;
}  // namespace engine

namespace vorn {

// The boot state: one object, so a new boot in the same process starts from a fresh one.
struct FirstUtilState {
    std::string SDKName;
    std::string ApkId;
    std::string PackageName;
    // The platform folder of package paths; set to "Android" by any gameDefine "platform" line.
    std::optional<std::string> platform;
    std::optional<std::string> newVersion;
    bool IsShowLog = true;
    std::optional<std::string> UpdateUrl;
    std::optional<std::string> LoadRootPath;
    std::shared_ptr<engine::AssetBundle> FontAb;
    std::string CheckCtr;
    std::optional<std::string> CtrPara1;
    std::optional<std::string> CtrPara2;
    std::shared_ptr<engine::Texture2D> BgLoading;
    int noCheck = 0;
    std::string CurrLang = "en";
    bool IsMutLang = false;
    std::optional<std::string> Langs;
    int IsBakHost = 1;
    std::string BakHost;
    std::optional<std::string> LoadRootPathBakHost;
    std::string DefaultLang = "cn";
    std::optional<std::string> TempGrayUpdateServerListUrl;
    std::optional<std::string> apmHost;
    std::optional<std::string> apmDnsIp;
    // 0 no answer yet, 1 success, -1 failure.
    int ZephInitState = 0;
    std::optional<std::vector<std::string>> PriorityList;
    std::string GameDefine;
    int UseIn = 0;
    int PackType = 1;
    std::vector<std::string> stepLogList;
    std::string PackVersion = "1.0.000";
    std::string OutVersion = "1.0.000";
    // Held for the scripts.
    std::string ApkUrl;
    std::shared_ptr<engine::AssetBundle> FirstAlertBoxPath, ParticleAdd, ParticleAlphaBlend;
    bool isGreater13_4 = false;
    std::string CommondStr;
    std::string IosParam;
};

class FirstUtil {
public:
    // ---- boot state: names over the one state object ----
    static inline FirstUtilState state_;
    static inline std::string& SDKName = state_.SDKName;
    static inline std::string& ApkId = state_.ApkId;
    static inline std::string& PackageName = state_.PackageName;
    static inline std::optional<std::string>& platform = state_.platform;
    static inline std::optional<std::string>& newVersion = state_.newVersion;
    static inline bool& IsShowLog = state_.IsShowLog;
    static inline std::optional<std::string>& UpdateUrl = state_.UpdateUrl;
    static inline std::optional<std::string>& LoadRootPath = state_.LoadRootPath;
    static inline std::shared_ptr<engine::AssetBundle>& FontAb = state_.FontAb;
    static inline std::string& CheckCtr = state_.CheckCtr;
    static inline std::optional<std::string>& CtrPara1 = state_.CtrPara1;
    static inline std::optional<std::string>& CtrPara2 = state_.CtrPara2;
    static inline std::shared_ptr<engine::Texture2D>& BgLoading = state_.BgLoading;
    static inline int& noCheck = state_.noCheck;
    static inline std::string& CurrLang = state_.CurrLang;
    static inline bool& IsMutLang = state_.IsMutLang;
    static inline std::optional<std::string>& Langs = state_.Langs;
    static inline int& IsBakHost = state_.IsBakHost;
    static inline std::string& BakHost = state_.BakHost;
    static inline std::optional<std::string>& LoadRootPathBakHost = state_.LoadRootPathBakHost;
    static inline std::string& DefaultLang = state_.DefaultLang;
    static inline std::optional<std::string>& TempGrayUpdateServerListUrl = state_.TempGrayUpdateServerListUrl;
    static inline std::optional<std::string>& apmHost = state_.apmHost;
    static inline std::optional<std::string>& apmDnsIp = state_.apmDnsIp;
    static inline int& ZephInitState = state_.ZephInitState;
    static inline std::optional<std::vector<std::string>>& PriorityList = state_.PriorityList;
    static inline std::string& GameDefine = state_.GameDefine;
    static inline int& UseIn = state_.UseIn;
    static inline int& PackType = state_.PackType;
    static inline std::vector<std::string>& stepLogList = state_.stepLogList;
    static inline std::string& PackVersion = state_.PackVersion;
    static inline std::string& OutVersion = state_.OutVersion;
    static inline std::string& ApkUrl = state_.ApkUrl;
    static inline std::shared_ptr<engine::AssetBundle>& FirstAlertBoxPath = state_.FirstAlertBoxPath;
    static inline std::shared_ptr<engine::AssetBundle>& ParticleAdd = state_.ParticleAdd;
    static inline std::shared_ptr<engine::AssetBundle>& ParticleAlphaBlend = state_.ParticleAlphaBlend;
    static inline bool& isGreater13_4 = state_.isGreater13_4;
    static inline std::string& CommondStr = state_.CommondStr;
    static inline std::string& IosParam = state_.IosParam;
    static constexpr std::string_view SelectServerKey = "SelectServerKey";
    static constexpr std::string_view UseInTag = "UseInTag";

    // A fresh state object (a new boot in the same process: tests).
    static void ResetState();

    // The package scramble key (setting content.package_xor_key); 0 = package files are plain.
    static std::uint8_t XorKey();

    // ---- paths ----
    // "jar:file://" + data path + "!/assets/", then platform + "/" when the platform is set at the first call.
    static const std::string& StreamingAssetsPath();
    static const std::string& GetStreamingAssetsPathNoTarget();
    static std::string OutDir();
    static std::string GetFixPath(std::string_view path);
    static void CreateDirectory(const std::string& path);
    static void CreateFileDirectory(const std::string& path);
    static void WriteAllBytes(const std::string& path, std::span<const std::uint8_t> buff);
    // Boot log line, written when IsShowLog.
    static void WriteLog(std::string_view msg);
    static bool Kong() { return CheckCtr == "1"; }
    // Every byte XOR the package key, decoded as UTF-8 (in place on data).
    static std::string GetSimpleXorString(std::vector<std::uint8_t>& data);
    // Every UTF-8 byte XOR the string scramble byte (setting content.string_xor_byte).
    static std::string SimpleStringXor(std::string_view c);

    // ---- leaving ----
    // Releases the publisher SDK; its answer, whatever it is, exits (and first removes the out directory
    // when isRemoveOut).
    static void ReleaseAndExit(bool isRemoveOut);
    static void ExitApp(bool isRemoveOut);

    // ---- boot step log ----
    static void AddStepLog(std::string_view log);
    static void SendStepLogList();

    // The CRC-32 table (zlib's, built once by zlib itself).
    static const std::uint32_t* MakeCRC32Table();
    // CRC-32 of zlib / IEEE 802.3; 0 for no bytes.
    static std::uint32_t CRC32(std::span<const std::uint8_t> bytes);
    // CRC-32 of the UTF-8 bytes of a text, as its eight-digit text.
    static std::string Crc32(std::string_view c);
    // A CRC value as eight lower-case hexadecimal digits with leading zeros.
    static std::string CrcText(std::uint32_t crc);
    static std::string CrcText(std::span<const std::uint8_t> bytes) { return CrcText(CRC32(bytes)); }

    // Package scrambler: even indices XOR key, odd indices XOR key + 1 (key 255 gives 1). Its own inverse.
    static void SimpleXor(std::span<std::uint8_t> data, std::uint8_t key);

    // Pieces of a text split at "\r" and "\n", empty pieces dropped; empty for an empty text.
    static std::vector<std::string> ReadAllLines(std::string_view txt);
};

}  // namespace vorn
