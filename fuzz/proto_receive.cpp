// The receive side over arbitrary server streams: each step takes an operation byte, then either appends
// a message (2-byte length, then that many bytes, cut short at the end of the input) or runs one of the
// buffer's readers. Also BytesToProto over an arbitrary buffer with an arbitrary recvLen.
#include "engine/log/Debug.h"
#include "shell/net/CProto.h"
#include "shell/net/NetHost.h"
#include "shell/net/ProtoLayer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Debug::SetConsoleQuiet(true);
    vorn::NetHost::SetListenerToc([](const std::vector<std::uint8_t>& b, unsigned) { Check(!b.empty() && b[0] == 3); });
    vorn::NetHost::SetHeartBeatToc([](const std::vector<std::uint8_t>& b, unsigned) { Check(!b.empty() && b[0] == 6); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        // Raw cutting: the first 4 bytes are recvLen (may be negative or beyond the buffer).
        std::vector<std::uint8_t> buffer(data, data + size);
        int recvLen = size >= 4 ? static_cast<int>(std::uint32_t{data[0]} << 24 | data[1] << 16 | data[2] << 8 | data[3]) : 0;
        const int start = recvLen;
        for (int guard = 0; guard < 1000; ++guard) {
            const int before = recvLen;
            const int type = Client::CProto::BytesToProto(buffer, 1, recvLen);
            if (type == -1) {
                Check(recvLen == before);
                break;
            }
            Check(type >= 0 && type <= 255 && recvLen < before && recvLen >= 0);
        }
        Check(recvLen <= start || start < 0);
    }

    vorn::ProtoLayer proto;
    proto.client(nullptr);  // no link: overflows only refuse
    std::size_t at = 0;
    while (at < size) {
        const std::uint8_t op = data[at++];
        switch (op % 5) {
            case 0:
            case 1: {
                std::size_t n = 0;
                if (at + 2 <= size) n = std::size_t{data[at]} << 8 | data[at + 1];
                at = std::min(size, at + 2);
                n = std::min(n, size - at);
                proto.RecvBytes({data + at, n});
                at += n;
                break;
            }
            case 2: proto.ReceiveAll(); Check(proto.recvLen() == 0 || proto.recvLen() < 3 ||
                                              (proto.recvBuf()[0] << 8 | proto.recvBuf()[1]) + 2 > proto.recvLen()); break;
            case 3: Check(proto.DoCheckConnectBack() >= 0); break;
            case 4: Check(proto.DoCheckReconnectBack() >= 0); break;
        }
        Check(proto.recvLen() >= 0 && proto.recvLen() <= vorn::ProtoLayer::RecvBufSize);
    }
    return 0;
}
