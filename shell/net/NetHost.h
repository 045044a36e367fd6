#pragma once
// What the game connection needs from the rest of the shell: the Lua host's packet and heartbeat
// callbacks (MainLua installs its ListenerToc / HeartBeatToc while it lives; until then a packet is
// skipped, as a script global that was never bound is) and the game telemetry (RecordMsg.Error /
// RecordMsg.Exception by default; tests put their own recorders in).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vorn {

class NetHost {
public:
    using PacketHandler = std::function<void(const std::vector<std::uint8_t>& bytes, unsigned socketType)>;
    using ErrorRecorder = std::function<void(int type, const std::string& recordMsg, bool repeat)>;
    using ExceptionRecorder = std::function<void(int type, const std::string& stackTrace, const std::string& msg)>;

    static void SetListenerToc(PacketHandler handler);
    static void SetHeartBeatToc(PacketHandler handler);
    static void SetRecordError(ErrorRecorder recorder);
    static void SetRecordException(ExceptionRecorder recorder);
    // Back to no packet handlers and the telemetry recorders (tests, shutdown).
    static void Reset();

    static void ListenerToc(const std::vector<std::uint8_t>& bytes, unsigned socketType);
    static void HeartBeatToc(const std::vector<std::uint8_t>& bytes, unsigned socketType);
    static void RecordError(int type, const std::string& recordMsg, bool repeat);
    static void RecordException(int type, const std::string& stackTrace, const std::string& msg);
};

}  // namespace vorn
