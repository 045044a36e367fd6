// Arbitrary text as a mini-game host scenario: refused whole or taken whole, never a crash; a taken one
// answers every lookup.
#include <cstddef>
#include <cstdint>
#include <string>

#include "hosts/wechat/WeChatScenario.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    vorn::hosts::WeChatScenario scenario;
    std::string error;
    if (!scenario.LoadText(text, error)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    for (const char* api : {"login", "showModal", "requestMidasPayment", "*"}) {
        const auto& a = scenario.For(api);
        if (a.delay < 0 || a.delay > vorn::hosts::WeChatScenario::kMaxDelay) __builtin_trap();
    }
    long long last = 0;
    for (const auto& e : scenario.events()) {
        if (e.frame < 1 || e.frame < last) __builtin_trap();
        last = e.frame;
    }
    return 0;
}
