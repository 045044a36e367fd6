#include "engine/io/StreamedFileDownload.h"

#include <zlib.h>

#include "engine/io/DownloadHandler.h"

namespace engine {

StreamedFileBody::StreamedFileBody(std::string target, std::string_view suffix)
    : open_([target = std::move(target), suffix = std::string(suffix)](AtomicFileWriter& writer, std::string* error) {
          return writer.Open(target, suffix, error);
      }) {}

bool StreamedFileBody::Open() {
    if (opened_) return writeError_.empty();
    opened_ = true;
    crc_ = static_cast<std::uint32_t>(crc32(0L, Z_NULL, 0));
    return open_(writer_, &writeError_);
}

bool StreamedFileBody::Receive(std::span<const std::uint8_t> chunk) {
    if (!Open() || !writer_.Write(chunk, &writeError_)) return false;
    crc_ = static_cast<std::uint32_t>(crc32(crc_, chunk.data(), static_cast<uInt>(chunk.size())));
    return true;
}

bool StreamedFileBody::Commit(bool flush) { return Open() && writer_.Commit(flush, &writeError_); }

std::shared_ptr<WebRequest> StartStreamedDownload(const std::string& url, std::shared_ptr<StreamedFileBody> body,
                                                  int stallSeconds, std::function<void(WebRequest&)> onDone) {
    auto handler = std::make_unique<DownloadHandlerSink>(
        [body](std::span<const std::uint8_t> chunk) { return body->Receive(chunk); });
    std::shared_ptr<WebRequest> request = WebRequest::Get(url, std::move(handler));
    request->stallTimeout(stallSeconds);
    request->OnCompleted(std::move(onDone));
    request->SendWebRequest();
    return request;
}

}  // namespace engine
