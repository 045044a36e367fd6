#pragma once
// A download streamed into a file beside its target with a running CRC-32, so memory stays bounded
// whatever the size of the file: the bytes go to "<target><suffix>" and only take the target's name once
// the owner has judged them (Commit). Shared by every download that stores content files.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/AtomicFile.h"
#include "engine/io/WebRequest.h"

namespace engine {

class StreamedFileBody {
public:
    static constexpr std::string_view kPartSuffix = ".part";

    // Opens the writer on the target (with the temporary suffix); false with a reason.
    using Opener = std::function<bool(AtomicFileWriter& writer, std::string* error)>;

    explicit StreamedFileBody(std::string target, std::string_view suffix = kPartSuffix);
    // Opened by `open` when the first bytes arrive (a writer that confines names to its directory). With
    // `keepInMemory`, a body of at most that many bytes stays in memory and the file is opened only by
    // Commit or Close: the thread that receives does no file work, and the owner may store it on another
    // (after the last Receive, one thread at a time). A bigger body goes to the file as it arrives.
    explicit StreamedFileBody(Opener open, std::size_t keepInMemory = 0)
        : open_(std::move(open)), keepInMemory_(keepInMemory) {}

    // One piece of the body; false (with writeError set) stops the transfer.
    bool Receive(std::span<const std::uint8_t> chunk);
    // The body takes the target's name (an empty body is a file too). Flushes first when `flush`.
    bool Commit(bool flush);
    // The same for a body written in place, its flush left to `batch`.
    bool Commit(FlushBatch& batch);
    // Closes the temporary file without renaming it (to look at its bytes before Commit).
    bool Close(bool flush);
    // Drops the temporary file (and the bytes held in memory).
    void Abandon();

    std::uint32_t crc() const { return crc_; }
    const std::string& tempPath() const { return writer_.tempPath(); }
    std::uint64_t bytesWritten() const { return writer_.bytesWritten(); }
    // Why the body could not be stored ("Disk full..." when the device has no space left); empty otherwise.
    const std::string& writeError() const { return writeError_; }

private:
    bool Open();
    // False (with writeError set) when the storing failed.
    bool Kept(const Status& stored);

    Opener open_;
    std::size_t keepInMemory_ = 0;
    std::vector<std::uint8_t> held_;  // the body while it is not bigger than keepInMemory_
    AtomicFileWriter writer_;
    std::uint32_t crc_ = 0;
    bool opened_ = false;
    std::string writeError_;
};

// GETs `url` into `body`. `onDone` runs on the main thread as the transfer ends (not on a later frame),
// so whoever drives a queue can judge the body and start the next transfer at once. A transfer that
// receives nothing for `stallSeconds` ends as "Request timeout".
std::shared_ptr<WebRequest> StartStreamedDownload(const std::string& url, std::shared_ptr<StreamedFileBody> body,
                                                  int stallSeconds, std::function<void(WebRequest&)> onDone);

}  // namespace engine
