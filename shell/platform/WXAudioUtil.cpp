/*
 * Plays sounds through the mini-game host in two ways. PreloadAudios and StopOthersAndPlay keep
 * one audio context per path in the shared state, and Stop and Destroy find it there by path. Play
 * makes a new context on each call and hands its id to the caller without recording it, so the
 * path-based calls do not reach it.
 */
#include "shell/platform/WXAudioUtil.h"

#include "shell/common/Log.h"

namespace vorn {
namespace {

engine::MiniGameHost* Host() {
    engine::MiniGameHost* host = engine::MiniGameHost::Current();
    if (host == nullptr) Log::Error("WXAudioUtil: no mini-game host");
    return host;
}

// Returns the kept context of a path and creates it on first use, so preloading a path twice makes
// one context.
engine::HostAudioId Kept(engine::MiniGameHost& host, const std::string& path) {
    auto& sounds = WXAudioUtil::state().shortSounds;
    auto it = sounds.find(path);
    if (it != sounds.end()) return it->second;
    const engine::HostAudioId id = host.CreateInnerAudioContext();
    host.AudioSetSource(id, path);
    sounds.emplace(path, id);
    return id;
}

}  // namespace

WXAudioUtil::State& WXAudioUtil::state() {
    static State s;
    return s;
}

void WXAudioUtil::PreloadAudios(const std::vector<std::string>& paths) {
    engine::MiniGameHost* host = Host();
    if (host == nullptr) return;
    for (const auto& p : paths) Kept(*host, p);
}

void WXAudioUtil::StopOthersAndPlay(const std::string& path, double volume, bool loop) {
    engine::MiniGameHost* host = Host();
    if (host == nullptr) return;
    for (const auto& [p, id] : state().shortSounds)
        if (p != path) host->AudioStop(id);
    const engine::HostAudioId id = Kept(*host, path);
    host->AudioSetVolume(id, volume);
    host->AudioSetLoop(id, loop);
    // The context may have been played before, so it is moved back to the start.
    host->AudioSeek(id, 0);
    host->AudioPlay(id);
}

void WXAudioUtil::Stop(const std::string& path) {
    auto it = state().shortSounds.find(path);
    if (it == state().shortSounds.end()) return;
    if (engine::MiniGameHost* host = Host()) host->AudioStop(it->second);
}

void WXAudioUtil::Destroy(const std::string& path) {
    auto it = state().shortSounds.find(path);
    if (it == state().shortSounds.end()) return;
    if (engine::MiniGameHost* host = Host()) host->AudioDestroy(it->second);
    // The entry goes even when no host is there to destroy the context; the next use of the path
    // creates a new one.
    state().shortSounds.erase(it);
}

// Returns 0 without a host. With autoplay false the context is set up but not started, and the
// caller starts it through the id.
engine::HostAudioId WXAudioUtil::Play(const std::string& path, double volume, bool loop, bool autoplay) {
    engine::MiniGameHost* host = Host();
    if (host == nullptr) return 0;
    const engine::HostAudioId id = host->CreateInnerAudioContext();
    host->AudioSetSource(id, path);
    host->AudioSeek(id, 0);
    host->AudioSetVolume(id, volume);
    host->AudioSetLoop(id, loop);
    if (autoplay) host->AudioPlay(id);
    return id;
}

}  // namespace vorn
