#pragma once
// Persistent key/value preferences, as the engine's PlayerPrefs: int, float and string values under text
// keys, kept in an SQLite database in the persistent data directory. Every Set is its own committed
// transaction (WAL journal), so a value survives the process dying right after the call.
// A value has the type it was set with; getting it as another type gives the default.
// Before Open (or after a failed one) the values live in memory only and a warning is logged once.
// Storage failures are logged and never thrown.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class PlayerPrefs {
  public:
    // The database file inside the directory given to Open.
    static constexpr std::string_view kFileName = "PlayerPrefs.sqlite";

    // Opens (creating the directory and the database when missing) the preferences of `directory`;
    // closes any open ones first. A damaged database is moved aside as "<file>.corrupt" and started anew.
    static bool Open(const std::filesystem::path& directory);
    static void Close();
    static bool IsOpen();

    static void SetInt(std::string_view key, int value);
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Every Set is already durable; this folds the journal back into the database file.
    static void Save();
};

}  // namespace engine
