#pragma once
// Codes of the boot's telemetry records (the game's codes are RecordType).

namespace vorn {

struct MsgType {
    static constexpr int LoadLocalFileFail = 1001;
    static constexpr int DownLoadNetFileFail = 1002;
    static constexpr int WriteFileError = 1003;
    static constexpr int CrcError = 1004;
    static constexpr int HandleFileException = 1005;
    static constexpr int EnterGameLog = 1006;
    static constexpr int UpdateFail = 1007;
    static constexpr int ZephInitFail = 2001;
    static constexpr int ApmDnsFail = 7001;
    static constexpr int MainHostKeyFile = 9996;
    static constexpr int BakHostKeyFile = 9994;
};

}  // namespace vorn
