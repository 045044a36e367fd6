#pragma once
// Short sounds through the mini-game host's inner audio contexts, one kept context per sound path.
#include <map>
#include <string>
#include <vector>

#include "engine/bridge/MiniGameHost.h"

namespace vorn {

struct WXAudioUtil {
    struct State {
        std::map<std::string, engine::HostAudioId> shortSounds;  // path -> its kept context
    };
    static State& state();
    static void ResetState() { state() = State(); }

    static void PreloadAudios(const std::vector<std::string>& paths);
    static void StopOthersAndPlay(const std::string& path, double volume, bool loop);
    static void Stop(const std::string& path);
    static void Destroy(const std::string& path);
    // A context of its own for the caller (not kept here): source, start 0, volume, loop, played when
    // autoplay. 0 without a host.
    static engine::HostAudioId Play(const std::string& path, double volume, bool loop, bool autoplay);
};

}  // namespace vorn
