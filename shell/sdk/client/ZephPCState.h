#pragma once
// Puts every process-wide value of the mini-game client back to its start (global data, addresses,
// configuration, logs, clocks, registered adapters, init answer): a fresh process, for tests.
namespace ZephSDK {
void ResetMiniGameClientState();
}  // namespace ZephSDK
