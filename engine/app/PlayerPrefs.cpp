/*
 * Keeps typed values under text keys in one SQLite table, through a single store shared by the
 * whole process. Each public call takes the same mutex; reads and writes then get the store from
 * Ready and run one prepared statement on it. Open ties the store to a file, and without it Ready
 * falls back to a database in memory. A read leaves its statement on the row until the value has
 * been copied out, and then resets it.
 */
#include "engine/app/PlayerPrefs.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <mutex>
#include <optional>
#include <system_error>

#include "engine/core/Result.h"
#include "engine/log/Debug.h"

namespace engine {
namespace {

// These numbers are written to the type column, so changing one would make existing files read
// back wrongly.
enum class ValueType : int { Int = 0, Float = 1, String = 2 };

// The value column has no declared type, so SQLite keeps each value as it was bound instead of
// converting it.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";

// One open database with its prepared statements.
class Store {
  public:
    ~Store() { Close(); }

    // Opens `file` (":memory:" for the in-memory store); the failure carries SQLite's result code.
    Status Open(const std::string& file) {
        Close();
        // NOMUTEX leaves the connection without a lock of its own, so calls must be serialized by
        // the mutex in State. Opening does not read the file yet: one that is not a database shows
        // up as an error in the steps below.
        int code = sqlite3_open_v2(file.c_str(), &db_,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (code == SQLITE_OK) code = Exec("PRAGMA journal_mode=WAL");
        // With WAL, NORMAL does not sync on each commit: a commit outlives the process, but a
        // power cut may undo the latest ones.
        if (code == SQLITE_OK) code = Exec("PRAGMA synchronous=NORMAL");
        if (code == SQLITE_OK) code = sqlite3_busy_timeout(db_, 2000);
        // The table must exist before Prepare, since SQLite cannot compile statements against a
        // missing one.
        if (code == SQLITE_OK) code = Exec(kSchema);
        if (code == SQLITE_OK) code = Prepare();
        if (code != SQLITE_OK) {
            // The message is taken before Close because its text belongs to the connection.
            Error failed = Fail(db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code), code);
            Close();
            return failed;
        }
        return {};
    }

    void Close() {
        // Statements go before the connection, as sqlite3_close refuses to close while any remain.
        // Finalizing null does nothing, so this also works after a partial Open or a second Close.
        for (auto* s : {&get_, &set_, &delete_, &deleteAll_}) {
            sqlite3_finalize(*s);
            *s = nullptr;
        }
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
    }

    bool IsOpen() const { return db_ != nullptr; }

    template <typename Bind>
    void Set(std::string_view key, ValueType type, Bind bindValue) {
        BindKey(set_, key);
        sqlite3_bind_int(set_, 2, static_cast<int>(type));
        bindValue(set_, 3);
        Step(set_, "write");
    }

    // The stored value's column when the key holds a value of `type`; the statement stays positioned
    // on the row until Finish.
    sqlite3_stmt* Find(std::string_view key, std::optional<ValueType> type) {
        BindKey(get_, key);
        const int rc = sqlite3_step(get_);
        // A missing key and a value of another type both end in null without a log entry; only a
        // real SQLite error is reported.
        if (rc == SQLITE_ROW && (!type || sqlite3_column_int(get_, 0) == static_cast<int>(*type)))
            return get_;
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) Report("read", rc);
        Finish(get_);
        return nullptr;
    }

    void Finish(sqlite3_stmt* s) {
        // The reset ends the statement's read and readies it for the next call. It keeps the
        // bindings, so those are cleared separately to drop the copied key and value.
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }

    void Delete(std::string_view key) {
        BindKey(delete_, key);
        Step(delete_, "delete");
    }

    void DeleteAll() { Step(deleteAll_, "delete"); }

    void Checkpoint() {
        // A passive checkpoint moves what it can without waiting for other connections. Busy is
        // not an error here, because the changes stay in the journal.
        const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        if (rc != SQLITE_OK && rc != SQLITE_BUSY) Report("save", rc);
    }

  private:
    int Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

    int Prepare() {
        const struct {
            sqlite3_stmt** stmt;
            const char* sql;
        } all[] = {
            {&get_, "SELECT type, value FROM prefs WHERE key = ?1"},
            {&set_,
             "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
             "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"},
            {&delete_, "DELETE FROM prefs WHERE key = ?1"},
            {&deleteAll_, "DELETE FROM prefs"},
        };
        for (const auto& s : all) {
            const int rc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr);
            // Statements prepared so far stay in their members, and Open finalizes them through
            // Close.
            if (rc != SQLITE_OK) return rc;
        }
        return SQLITE_OK;
    }

    static void BindKey(sqlite3_stmt* s, std::string_view key) {
        // TRANSIENT makes SQLite copy the key, so the view need not outlive the call. The explicit
        // size means no terminator is needed.
        sqlite3_bind_text64(s, 1, key.data(), key.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }

    // Each write runs on its own, so it is committed (and in the journal) when the call returns.
    void Step(sqlite3_stmt* s, const char* what) {
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE) Report(what, rc);
        Finish(s);
    }

    // Call this before Finish or another SQLite call, since sqlite3_errmsg describes the
    // connection's most recent one.
    void Report(const char* what, int rc) {
        Debug::LogError(std::string("PlayerPrefs ") + what + " failed: " + sqlite3_errstr(rc) + " (" +
                        (db_ ? sqlite3_errmsg(db_) : "") + ")");
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
};

struct State {
    std::mutex mutex;
    Store store;
    // True only after Open succeeded on a directory. The memory fallback leaves it false, so
    // PlayerPrefs::IsOpen can be false while the store is open.
    bool persistent = false;
    // Not reset by Open or Close, so the warning appears once per process.
    bool warned = false;
};

State& Shared() {
    static State state;
    return state;
}

// The store to use, opening the in-memory one when nothing was opened.
Store& Ready(State& s) {
    // The caller must hold the mutex. After PlayerPrefs::Close the next use lands here too and
    // starts with an empty memory store.
    if (!s.store.IsOpen()) {
        if (!s.warned) {
            Debug::LogWarning("PlayerPrefs used before Open: values are kept in memory only");
            s.warned = true;
        }
        if (const Status opened = s.store.Open(":memory:"); !opened) Debug::LogError("PlayerPrefs: " + opened.error());
    }
    return s.store;
}

// The value under `key` when it has `type` (any type when none is given), else `fallback`.
template <typename T, typename Extract>
T Read(std::string_view key, std::optional<ValueType> type, T fallback, Extract extract) {
    auto& s = Shared();
    std::lock_guard lock(s.mutex);
    auto& store = Ready(s);
    auto* row = store.Find(key, type);
    if (!row) return fallback;
    // The value must be copied out before Finish, which invalidates the row's column pointers.
    // After SetInt("a", 5), GetFloat("a", 1) finds type 0 where it wants 1, so it returned the
    // fallback 1 above.
    T value = extract(row);
    store.Finish(row);
    return value;
}

void MoveAside(const std::filesystem::path& file) {
    std::error_code ec;
    // The journal files move too, so that a new database of the same name does not meet the old
    // journal. "PlayerPrefs.sqlite-wal" becomes "PlayerPrefs.sqlite-wal.corrupt", replacing an
    // earlier one.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        auto from = file;
        from += suffix;
        auto to = from;
        to += ".corrupt";
        if (std::filesystem::exists(from, ec)) std::filesystem::rename(from, to, ec);
    }
}

}  // namespace

bool PlayerPrefs::Open(const std::filesystem::path& directory) {
    auto& s = Shared();
    std::lock_guard lock(s.mutex);
    // Values set in the memory store before this point are dropped, not carried into the file.
    s.store.Close();
    s.persistent = false;
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    const auto file = directory / kFileName;
    if (const Status opened = s.store.Open(file.string()); !opened) {
        const int code = opened.failure().code;
        // Only these two codes mean the content is bad. After other failures, such as a lock or
        // missing rights, the file stays where it is.
        if (code != SQLITE_NOTADB && code != SQLITE_CORRUPT) {
            Debug::LogError("PlayerPrefs: cannot open " + file.string() + ": " + opened.error());
            return false;
        }
        Debug::LogError("PlayerPrefs: " + file.string() + " is damaged (" + opened.error() +
                        "); starting with empty preferences");
        MoveAside(file);
        if (const Status again = s.store.Open(file.string()); !again) {
            Debug::LogError("PlayerPrefs: cannot open " + file.string() + ": " + again.error());
            return false;
        }
    }
    s.persistent = true;
    return true;
}

void PlayerPrefs::Close() {
    auto& s = Shared();
    std::lock_guard lock(s.mutex);
    s.store.Close();
    s.persistent = false;
}

bool PlayerPrefs::IsOpen() {
    auto& s = Shared();
    std::lock_guard lock(s.mutex);
    return s.persistent;
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    auto& s = Shared();
    std::lock_guard lock(s.mutex);
    Ready(s).Set(key, ValueType::Int, [value](sqlite3_stmt* st, int i) { sqlite3_bind_int(st, i, value); });
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    return Read(key, ValueType::Int, defaultValue,
                [](sqlite3_stmt* row) { return sqlite3_column_int(row, 1); });
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    auto& s = Shared();
    std::lock_guard lock(s.mutex);
    // SQLite stores NaN as NULL; GetFloat reads NULL back as NaN.
    Ready(s).Set(key, ValueType::Float, [value](sqlite3_stmt* st, int i) {
        if (std::isnan(value))
            sqlite3_bind_null(st, i);
        else
            sqlite3_bind_double(st, i, static_cast<double>(value));
    });
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return Read(key, ValueType::Float, defaultValue, [](sqlite3_stmt* row) {
        // Each float fits a double exactly, so the trip through SQLite's wider type gives back the
        // same value.
        return sqlite3_column_type(row, 1) == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                                          : static_cast<float>(sqlite3_column_double(row, 1));
    });
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    auto& s = Shared();
    std::lock_guard lock(s.mutex);
    Ready(s).Set(key, ValueType::String, [value](sqlite3_stmt* st, int i) {
        sqlite3_bind_text64(st, i, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    });
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Read(key, ValueType::String, std::string(defaultValue), [](sqlite3_stmt* row) {
        // The blob and its byte count keep embedded zero characters. SQLite may return null for an
        // empty value, which std::string must not be given.
        const auto* text = static_cast<const char*>(sqlite3_column_blob(row, 1));
        return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 1)));
    });
}

bool PlayerPrefs::HasKey(std::string_view key) {
    // With no type given any row matches, including a NaN stored as NULL.
    return Read(key, std::nullopt, false, [](sqlite3_stmt*) { return true; });
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    auto& s = Shared();
    std::lock_guard lock(s.mutex);
    Ready(s).Delete(key);
}

void PlayerPrefs::DeleteAll() {
    auto& s = Shared();
    std::lock_guard lock(s.mutex);
    Ready(s).DeleteAll();
}

void PlayerPrefs::Save() {
    auto& s = Shared();
    std::lock_guard lock(s.mutex);
    // Skips Ready, so saving before any use neither opens a memory store nor logs the warning.
    if (s.store.IsOpen()) s.store.Checkpoint();
}

}  // namespace engine
