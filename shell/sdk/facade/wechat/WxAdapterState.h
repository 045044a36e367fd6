#pragma once
// Back to a process in which no WeChat adapter has run (tests): host utilities and channel attribution.
namespace ZephSDK {
void ResetWeChatAdapterState();
}  // namespace ZephSDK
