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

class FirstUtil {
public:
    // ---- boot state ----
    static inline std::string SDKName;
    static inline std::string ApkId;
    static inline std::string PackageName;
    // The platform folder of package paths; set to "Android" by any gameDefine "platform" line.
    static inline std::optional<std::string> platform;
    static inline std::optional<std::string> newVersion;
    static inline bool IsShowLog = true;
    static inline std::optional<std::string> UpdateUrl;
    static inline std::optional<std::string> LoadRootPath;
    static inline std::shared_ptr<engine::AssetBundle> FontAb;
    static inline std::string CheckCtr;
    static inline std::optional<std::string> CtrPara1;
    static inline std::optional<std::string> CtrPara2;
    static inline std::shared_ptr<engine::Texture2D> BgLoading;
    static inline int noCheck = 0;
    static inline std::string CurrLang = "en";
    static inline bool IsMutLang = false;
    static inline std::optional<std::string> Langs;
    static inline int IsBakHost = 1;
    static inline std::string BakHost;
    static inline std::optional<std::string> LoadRootPathBakHost;
    static inline std::string DefaultLang = "cn";
    static inline std::optional<std::string> TempGrayUpdateServerListUrl;
    static inline std::optional<std::string> apmHost;
    static inline std::optional<std::string> apmDnsIp;
    // 0 no answer yet, 1 success, -1 failure.
    static inline int ZephInitState = 0;
    static inline std::optional<std::vector<std::string>> PriorityList;
    static inline std::string GameDefine;
    static inline int UseIn = 0;
    static inline int PackType = 1;
    static inline std::vector<std::string> stepLogList;
    static inline std::string PackVersion = "1.0.000";
    static inline std::string OutVersion = "1.0.000";
    // Held for the scripts.
    static inline std::string ApkUrl;
    static inline std::shared_ptr<engine::AssetBundle> FirstAlertBoxPath, ParticleAdd, ParticleAlphaBlend;
    static inline bool isGreater13_4 = false;
    static inline std::string CommondStr;
    static inline std::string IosParam;
    static constexpr std::string_view SelectServerKey = "SelectServerKey";
    static constexpr std::string_view UseInTag = "UseInTag";

    // Every member above back to its default (a new boot in the same process: tests).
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
