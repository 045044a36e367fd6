#pragma once
// The scripts' way to the audio engine: banks, one-shot events as keyed instances, their parameters and
// volume, forwarded to the installed runtime. A failure the runtime reports goes to the log as an error;
// the calls never throw. Keys are positive; 0 means nothing plays.
#include <string>

#include "engine/core/Math.h"

namespace vorn {

struct FmodUtil {
    static int PlayOneShot(const std::string& path, engine::Vector3 position);
    // Plays once with a volume and the value of the event's first parameter.
    static int PlayOneShotPara(const std::string& path, float volume, float paraValue, engine::Vector3 position);
    static void StopEvent(int key, bool allowFadeout);
    // A relative bankPath is taken below the content out directory (where the hot update puts banks).
    static void LoadBank(const std::string& bankPath, const std::string& bankName, bool loadSamples);
    static void UnloadBank(const std::string& bankName, bool isSure);
    static void SetParameterValue(int key, const std::string& name, float value);
    static void SetParameterValueByIndex(int key, int index, float value);
    static void SetVolume(int key, float value);
};

}  // namespace vorn
