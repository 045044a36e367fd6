// Response heads come from any server, one line at a time as the transport splits them: every line is taken,
// the status is a three-digit code or 0, no header has an empty name, and a lookup finds the first
// header of its name.
#include <cstdint>
#include <string_view>

#include "engine/io/HttpResponseHead.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    engine::HttpResponseHead head;
    while (!input.empty()) {
        const auto end = input.find('\n');
        const auto line = input.substr(0, end == std::string_view::npos ? input.size() : end + 1);
        head.TakeLine(line);
        input.remove_prefix(line.size());
    }
    if (head.status() != 0 && (head.status() < 100 || head.status() > 999)) __builtin_trap();
    const auto& headers = head.headers();
    for (std::size_t i = 0; i < headers.size(); ++i) {
        if (headers[i].first.empty()) __builtin_trap();
        // Find answers the first header of a name.
        std::size_t first = 0;
        while (!engine::HeaderNameEquals(headers[first].first, headers[i].first)) ++first;
        if (head.Find(headers[i].first) != headers[first].second) __builtin_trap();
    }
    return 0;
}
