#pragma once
// Facts about the running application and its device, as the shell asks the engine for them. Defaults come
// from the [app] settings; the command line and tests may set them.
#include <string>

namespace engine {

// Values as in the engine the shell was written for.
enum class RuntimePlatform : int {
    WindowsPlayer = 2,
    WindowsEditor = 7,
    Android = 11,
    LinuxPlayer = 13,
    LinuxEditor = 16,
    WebGLPlayer = 17,
};

enum class NetworkReachability : int {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};

struct ApplicationFacts {
    RuntimePlatform platform = RuntimePlatform::Android;
    bool isEditor = false;
    std::string persistentDataPath;   // writable data directory
    std::string packagePath;          // the package archive (zip, like an APK)
    std::string temporaryCachePath;
    std::string version = "1.0.000";
    std::string identifier = "com.vorn.game";
    std::string productName = "vorn";
    std::string systemLanguage = "ChineseSimplified";
    NetworkReachability internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    std::string deviceModel = "vorn-desktop";
    std::string deviceName = "vorn";
    std::string deviceUniqueIdentifier;
    std::string operatingSystem = "Linux";
    int systemMemorySize = 8192;  // MB
    int targetFrameRate = 60;
};

class Application {
public:
    static ApplicationFacts& facts();
    // Reads the [app] settings into the facts (called once at start; the command line may override after).
    static void LoadFromSettings();

    static RuntimePlatform platform() { return facts().platform; }
    static bool isEditor() { return facts().isEditor; }
    static bool isMobilePlatform() { return facts().platform == RuntimePlatform::Android; }
    static bool isPlaying();
    static const std::string& persistentDataPath() { return facts().persistentDataPath; }
    static const std::string& dataPath() { return facts().packagePath; }
    // "jar:file://PACKAGE!/assets", the read-only content inside the package.
    static std::string streamingAssetsPath();
    static const std::string& temporaryCachePath() { return facts().temporaryCachePath; }
    static const std::string& version() { return facts().version; }
    static const std::string& identifier() { return facts().identifier; }
    static const std::string& systemLanguage() { return facts().systemLanguage; }
    static NetworkReachability internetReachability() { return facts().internetReachability; }
    static int targetFrameRate() { return facts().targetFrameRate; }
    static void targetFrameRate(int fps) { facts().targetFrameRate = fps; }
    // Ends the Player's loop at the end of the current frame (quit notices, then every object destroyed).
    static void Quit();
};

class SystemInfo {
public:
    static const std::string& deviceModel() { return Application::facts().deviceModel; }
    static const std::string& deviceName() { return Application::facts().deviceName; }
    static const std::string& deviceUniqueIdentifier() { return Application::facts().deviceUniqueIdentifier; }
    static const std::string& operatingSystem() { return Application::facts().operatingSystem; }
    static int systemMemorySize() { return Application::facts().systemMemorySize; }
};

bool ParseRuntimePlatform(const std::string& text, RuntimePlatform& out);
bool ParseReachability(const std::string& text, NetworkReachability& out);

}  // namespace engine
