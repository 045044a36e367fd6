/*
 * Forwards audio calls to the current engine::AudioRuntime and turns its failures into log lines.
 * Each call fetches the runtime afresh through Runtime, so nothing is cached here and a call
 * without a runtime logs an error and does nothing more. Both one-shot calls share Play, whose key
 * is what the stop, parameter and volume calls take.
 */
#include "shell/platform/FmodUtil.h"

#include <filesystem>

#include "engine/bridge/AudioRuntime.h"
#include "shell/common/FirstUtil.h"
#include "shell/common/Log.h"

namespace vorn {
namespace {

// The caller must test the result for null; the missing runtime is already logged under the name
// given in call.
engine::AudioRuntime* Runtime(const char* call) {
    engine::AudioRuntime* runtime = engine::AudioRuntime::Current();
    if (!runtime) Log::Error(std::string("FmodUtil.") + call + ": no audio runtime");
    return runtime;
}

void Report(const char* call, const engine::Status& status) {
    if (!status) Log::Error(std::string("FmodUtil.") + call + ": " + status.error());
}

// Returns 0 when there is no runtime or the event does not start. A null paraValue means that no
// parameter is set.
int Play(const char* call, const std::string& path, float volume, const float* paraValue, engine::Vector3 position) {
    engine::AudioRuntime* runtime = Runtime(call);
    if (!runtime) return 0;
    engine::Result<int> key = runtime->PlayOneShot(path, position, volume);
    if (!key) {
        Log::Error(std::string("FmodUtil.") + call + ": " + key.error());
        return 0;
    }
    // The parameter needs the key of a started instance, so it is set after the start. If setting
    // it fails, the error is logged and the key is still returned, because the event is already
    // playing.
    if (paraValue) Report(call, runtime->SetParameterByIndex(*key, 0, *paraValue));
    return *key;
}

}  // namespace

int FmodUtil::PlayOneShot(const std::string& path, engine::Vector3 position) {
    return Play("PlayOneShot", path, 1, nullptr, position);
}

int FmodUtil::PlayOneShotPara(const std::string& path, float volume, float paraValue, engine::Vector3 position) {
    return Play("PlayOneShotPara", path, volume, &paraValue, position);
}

void FmodUtil::StopEvent(int key, bool allowFadeout) {
    // An instance that has already ended is no error: one-shots end by themselves.
    if (engine::AudioRuntime* runtime = Runtime("StopEvent")) (void)runtime->Stop(key, allowFadeout);
}

void FmodUtil::LoadBank(const std::string& bankPath, const std::string& bankName, bool loadSamples) {
    engine::AudioRuntime* runtime = Runtime("LoadBank");
    if (!runtime) return;
    const std::filesystem::path path(bankPath);
    // With the out directory "/out", "banks/a.bank" becomes "/out/banks/a.bank", while the
    // absolute "/x/a.bank" is used as given.
    const std::string full = path.is_absolute() ? bankPath : (std::filesystem::path(FirstUtil::OutDir()) / path).string();
    Report("LoadBank", runtime->LoadBank(full, bankName, loadSamples));
}

void FmodUtil::UnloadBank(const std::string& bankName, bool /*isSure*/) {
    engine::AudioRuntime* runtime = Runtime("UnloadBank");
    // A bank that cannot be unloaded gives a warning and not an error; a missing runtime has been
    // logged by then.
    if (runtime && !runtime->UnloadBank(bankName)) Log::Warn("FmodUtil.UnloadBank: no bank named " + bankName);
}

void FmodUtil::SetParameterValue(int key, const std::string& name, float value) {
    if (engine::AudioRuntime* runtime = Runtime("SetParameterValue"))
        Report("SetParameterValue", runtime->SetParameter(key, name, value));
}

void FmodUtil::SetParameterValueByIndex(int key, int index, float value) {
    if (engine::AudioRuntime* runtime = Runtime("SetParameterValueByIndex"))
        Report("SetParameterValueByIndex", runtime->SetParameterByIndex(key, index, value));
}

void FmodUtil::SetVolume(int key, float value) {
    if (engine::AudioRuntime* runtime = Runtime("SetVolume")) Report("SetVolume", runtime->SetVolume(key, value));
}

}  // namespace vorn
