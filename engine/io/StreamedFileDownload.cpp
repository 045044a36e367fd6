#include "engine/io/StreamedFileDownload.h"

#include <zlib.h>

#include "engine/io/DownloadHandler.h"

namespace engine {

StreamedFileBody::StreamedFileBody(std::string target, std::string_view suffix)
    : open_([target = std::move(target), suffix = std::string(suffix)](AtomicFileWriter& writer, std::string* error) {
          const Status opened = writer.Open(target, suffix);
          if (!opened && error) *error = opened.error();
          return opened.ok();
      }) {}

bool StreamedFileBody::Open() {
    if (opened_) return writeError_.empty();
    opened_ = true;
    crc_ = static_cast<std::uint32_t>(crc32(0L, Z_NULL, 0));
    return open_(writer_, &writeError_);
}

bool StreamedFileBody::Receive(std::span<const std::uint8_t> chunk) {
    if (!Open() || !Kept(writer_.Write(chunk))) return false;
    crc_ = static_cast<std::uint32_t>(crc32(crc_, chunk.data(), static_cast<uInt>(chunk.size())));
    return true;
}

bool StreamedFileBody::Commit(bool flush) { return Open() && Kept(writer_.Commit(flush)); }

bool StreamedFileBody::Commit(FlushBatch& batch) { return Open() && Kept(writer_.Commit(batch)); }

bool StreamedFileBody::Close(bool flush) { return Open() && Kept(writer_.Close(flush)); }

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
    request->OnCompleted(std::move(onDone));
    request->SendWebRequest();
    return request;
}

}  // namespace engine
