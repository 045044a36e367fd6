// Descrambling of arbitrary frames (the count may point anywhere) and scrambling of arbitrary bodies with
// arbitrary sequence numbers: no access outside the array, and enc keeps the size.
#include "engine/log/Debug.h"
#include "shell/net/CProto.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Debug::SetConsoleQuiet(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const int code = static_cast<int>(std::uint32_t{data[0]} << 24 | data[1] << 16 | data[2] << 8 | data[3]);
    std::vector<std::uint8_t> frame(data + 4, data + size);
    const auto before = frame;
    Client::CProto::dec(frame, code);
    if (frame.size() != before.size()) std::abort();
    // Bytes past the count and the checksum are never touched.
    if (frame.size() >= 2) {
        const std::size_t count = std::size_t{before[0]} << 8 | before[1];
        for (std::size_t i = std::max<std::size_t>(count, 2) + 2; i < frame.size(); ++i)
            if (frame[i] != before[i]) std::abort();
    }
    auto scrambled = Client::CProto::ProtoToBytes(before, code);
    if (scrambled.size() != before.size() + 2) std::abort();
    return 0;
}
