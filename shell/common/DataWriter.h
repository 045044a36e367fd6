#pragma once
// The one way to write a file below the data directory (the engine's persistent data path: out/, out_tmp/,
// the logs, the scripts' own files). Every write replaces its file atomically, so a crash leaves the old
// file or the new one, and no write leaves the directory: relative names must be safe, and an absolute
// path (one a script handed over) must lie inside it once its links are resolved.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {
class AtomicFileWriter;
}

namespace vorn {

class DataWriter {
public:
    // Whether a write may create the folders its file lies in.
    enum class Folders { Make, MustExist };
    struct TextFile {
        std::string_view name;  // relative to the root
        std::string_view text;
    };

    // The data directory itself (Data) or its out/ folder (Out).
    static DataWriter Data();
    static DataWriter Out();
    explicit DataWriter(std::string root);

    const std::string& root() const { return root_; }

    // The full path of a relative name below the root; nothing when the name could leave it.
    std::optional<std::string> PathOf(std::string_view relative) const;
    // The full path of a path given whole (absolute, or relative to the working folder) when it lies
    // below the root, links resolved; nothing otherwise.
    std::optional<std::string> Confine(std::string_view path) const;

    // Replaces root/<relative>. False with a reason in `error` (it starts with "Disk full" on a full device,
    // and says "outside the data directory" for a refused name).
    // A missing folder fails with "Could not find a part of the path" under Folders::MustExist.
    bool Write(std::string_view relative, std::span<const std::uint8_t> bytes, Folders folders = Folders::Make,
               std::string* error = nullptr) const;
    bool WriteText(std::string_view relative, std::string_view text, Folders folders = Folders::Make,
                   std::string* error = nullptr) const;
    // Replaces several files, each atomically. With `flush` every new file is on the disk before the first
    // replaces its old one and each folder's entries are flushed once for the batch; without, nothing is
    // flushed (files that nothing depends on, such as those of a folder just made: a power loss leaves them
    // whole or missing or empty, which the next start repairs). Folders are made. False at the first failure
    // (files replaced before it stay replaced, each whole).
    bool WriteTexts(std::span<const TextFile> files, bool flush, std::string* error = nullptr) const;
    // The same for a path given whole (Confine decides whether it may be written).
    bool WriteAt(std::string_view path, std::string_view bytes, Folders folders = Folders::MustExist,
                 std::string* error = nullptr) const;
    // Opens `writer` on root/<relative> for a body that arrives in pieces (see engine::AtomicFileWriter:
    // the bytes go to the name + `tempSuffix` until committed).
    bool Open(engine::AtomicFileWriter& writer, std::string_view relative, std::string_view tempSuffix,
              std::string* error = nullptr) const;

private:
    static bool WriteFull(const std::string& full, std::span<const std::uint8_t> bytes, Folders folders,
                          std::string* error);

    std::string root_;  // ends with "/"
};

}  // namespace vorn
