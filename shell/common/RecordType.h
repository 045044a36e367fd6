/*
 * Plain int constants that tell telemetry records apart; RecordEntry::Error takes one as its
 * `type`. Being ints rather than enum values, they pass to that parameter without a cast.
 */
#pragma once
// Codes of the game's telemetry records (the boot's own codes are MsgType).

namespace vorn {

struct RecordType {
    static constexpr int EnterGameLog = 1006;
    static constexpr int AssetNotExist = 3001;
    static constexpr int LoadLocalFileFail = 3002;
    static constexpr int DownLoadNetFileFail = 3003;
    static constexpr int CrcError = 3004;
    static constexpr int WriteFileError = 3005;
    static constexpr int DownNetResFail = 3006;
    static constexpr int SocketConnectException = 4001;
    static constexpr int SocketReceiveException = 4002;
    static constexpr int SocketSendException = 4003;
    static constexpr int SocketCloseException = 4004;
    static constexpr int GetHostAddresses = 4006;
    static constexpr int SystemError = 5001;
    static constexpr int SystemAssert = 5002;
    static constexpr int SystemException = 5003;
    static constexpr int ApmDnsFail = 7001;
    static constexpr int TestMsg = 7002;
    static constexpr int PacketLog = 7005;
    static constexpr int EnterBgp = 9991;
    static constexpr int ConnectBgpFail = 9992;
    // The four host codes follow no fixed step between main and backup: the server lists are 9993
    // and 9995, the key files 9996 and 9994. Name the constant instead of computing one from the
    // other.
    static constexpr int MainHostServerList = 9993;
    static constexpr int BakHostKeyFile = 9994;
    static constexpr int BakHostServerList = 9995;
    static constexpr int MainHostKeyFile = 9996;
};

}  // namespace vorn
