/*
 * Stores the body of a download through an AtomicFileWriter that is opened only when needed.
 * Receive updates the CRC, then either holds the bytes in memory or writes them. Commit and Close
 * go through Open first, which puts held bytes in the file before anything later.
 */
#include "engine/io/StreamedFileDownload.h"

#include <zlib.h>

#include "engine/io/DownloadHandler.h"

namespace engine {

// The opener runs long after the constructor returns, so it owns a copy of the suffix instead of
// the caller's view.
StreamedFileBody::StreamedFileBody(std::string target, std::string_view suffix)
    : open_([target = std::move(target), suffix = std::string(suffix)](AtomicFileWriter& writer, std::string* error) {
          const Status opened = writer.Open(target, suffix);
          if (!opened && error) *error = opened.error();
          return opened.ok();
      }) {}

bool StreamedFileBody::Open() {
    if (opened_) return writeError_.empty();
    opened_ = true;
    if (!open_(writer_, &writeError_)) return false;
    const bool kept = held_.empty() || Kept(writer_.Write(held_));
    held_ = {};
    return kept;
}

bool StreamedFileBody::Receive(std::span<const std::uint8_t> chunk) {
    crc_ = static_cast<std::uint32_t>(crc32(crc_, chunk.data(), static_cast<uInt>(chunk.size())));
    // With a limit of 100 and 60 bytes held, a chunk of 50 makes 110, so Open writes the 60 and
    // the 50 follows. Once opened, nothing is held again.
    if (!opened_ && held_.size() + chunk.size() <= keepInMemory_) {
        held_.insert(held_.end(), chunk.begin(), chunk.end());
        return true;
    }
    return Open() && Kept(writer_.Write(chunk));
}

bool StreamedFileBody::Commit(bool flush) { return Open() && Kept(writer_.Commit(flush)); }

bool StreamedFileBody::Commit(FlushBatch& batch) { return Open() && Kept(writer_.Commit(batch)); }

bool StreamedFileBody::Close(bool flush) { return Open() && Kept(writer_.Close(flush)); }

void StreamedFileBody::Abandon() {
    writer_.Abandon();
    held_ = {};
}

bool StreamedFileBody::Kept(const Status& stored) {
    if (!stored) writeError_ = stored.error();
    return stored.ok();
}

std::shared_ptr<WebRequest> StartStreamedDownload(const std::string& url, std::shared_ptr<StreamedFileBody> body,
                                                  int stallSeconds, std::function<void(WebRequest&)> onDone) {
    auto handler = std::make_unique<DownloadHandlerSink>(
        [body](std::span<const std::uint8_t> chunk) { return body->Receive(chunk); });
    std::shared_ptr<WebRequest> request = WebRequest::Get(url, std::move(handler));
    request->stallTimeout(stallSeconds);
    // Set before sending, because a transfer that cannot start finishes inside SendWebRequest.
    request->OnCompleted(std::move(onDone));
    request->SendWebRequest();
    return request;
}

}  // namespace engine
