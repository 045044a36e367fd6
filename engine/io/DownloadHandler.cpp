/*
 * Implements the three destinations of a body: memory, file and callback. Chunks arrive through
 * `ReceiveData`, which returns false to stop, and `Complete` then settles the result: the buffer
 * decodes, the file is flushed and closed or removed, the callback is told. Errors go through
 * `Fail`, which keeps the first message only.
 */
#include "engine/io/DownloadHandler.h"

#include "engine/core/Settings.h"
#include "engine/io/BodyBufferPool.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace engine {

std::string DownloadHandler::text() const {
    const auto bytes = data();
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// ---- buffer ----

DownloadHandlerBuffer::DownloadHandlerBuffer(std::uint64_t maxBytes) : maxBytes_(maxBytes) {
    // A setting of zero or less falls back to 512 MiB, so the limit cannot be switched off this
    // way.
    if (maxBytes_ == 0) {
        const auto configured = Settings::Current().GetInt("net.http.max_buffered_bytes", 512ll << 20);
        maxBytes_ = configured > 0 ? static_cast<std::uint64_t>(configured) : (512ull << 20);
    }
}

DownloadHandlerBuffer::~DownloadHandlerBuffer() { BodyBufferPool::Give(std::move(bytes_)); }

void DownloadHandlerBuffer::ReceiveContentLength(std::uint64_t length) {
    // The announced length only sizes the first allocation, and only within the limit.
    if (length > maxBytes_ || !bytes_.empty()) return;
    // An announced 200 MiB reserves just 64 MiB; the vector grows from there as data really comes
    // in.
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(length, 64ull << 20));
    if (want > bytes_.capacity()) {
        BodyBufferPool::Give(std::move(bytes_));
        bytes_ = BodyBufferPool::Take(want);
    }
}

bool DownloadHandlerBuffer::ReceiveData(std::span<const std::uint8_t> chunk) {
    // Checked before appending, so the kept body never passes the limit; a body of exactly
    // `maxBytes_` is accepted.
    if (bytes_.size() + chunk.size() > maxBytes_) {
        Fail("response body larger than " + std::to_string(maxBytes_) + " bytes");
        return false;
    }
    bytes_.insert(bytes_.end(), chunk.begin(), chunk.end());
    return true;
}

bool DownloadHandlerBuffer::Complete(bool success) {
    // The transfer has already failed, so a partial body is not decoded and no second error is
    // added.
    if (!success) return true;
    return Decode();
}

// ---- file ----

DownloadHandlerFile::DownloadHandlerFile(std::string path) : path_(std::move(path)) {}

DownloadHandlerFile::~DownloadHandlerFile() {
    // `Complete` closes the file and clears the pointer, so an open file here means the transfer
    // never finished, and a completed download is not deleted.
    if (file_) {
        // Destroyed in the middle of a transfer: same as an abort.
        Close();
        if (removeFileOnAbort_) {
            std::error_code ec;
            std::filesystem::remove(path_, ec);
        }
    }
}

bool DownloadHandlerFile::Open() {
    std::error_code ec;
    const auto parent = std::filesystem::path(path_).parent_path();
    // The error code is not looked at: a folder that could not be made shows up as the failure of
    // `fopen` below.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    file_ = std::fopen(path_.c_str(), "wb");
    if (!file_) {
        Fail("cannot create " + path_ + ": " + std::generic_category().message(errno));
        return false;
    }
    return true;
}

void DownloadHandlerFile::Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

bool DownloadHandlerFile::ReceiveData(std::span<const std::uint8_t> chunk) {
    if (!file_ && !Open()) return false;
    if (!chunk.empty() && std::fwrite(chunk.data(), 1, chunk.size(), file_) != chunk.size()) {
        Fail("cannot write " + path_ + ": " + std::generic_category().message(errno));
        return false;
    }
    written_ += chunk.size();
    return true;
}

bool DownloadHandlerFile::Complete(bool success) {
    // An empty body still makes an (empty) file.
    if (success && !file_ && written_ == 0 && !Open()) return false;
    bool ok = true;
    if (file_) {
        // Flushed separately because bytes still in the stdio buffer may meet a full disk only
        // now, and `Close` reports nothing.
        ok = std::fflush(file_) == 0;
        if (!ok) Fail("cannot write " + path_ + ": " + std::generic_category().message(errno));
        Close();
    }
    if ((!success || !ok) && removeFileOnAbort_) {
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
    return ok;
}

// ---- sink ----

DownloadHandlerSink::DownloadHandlerSink(Sink sink, Done done) : sink_(std::move(sink)), done_(std::move(done)) {}

bool DownloadHandlerSink::ReceiveData(std::span<const std::uint8_t> chunk) {
    // Without a callback the body is accepted and dropped.
    if (!sink_) return true;
    if (!sink_(chunk)) {
        Fail("download stopped by the receiver");
        return false;
    }
    return true;
}

bool DownloadHandlerSink::Complete(bool success) {
    // Called for failed transfers too; its outcome cannot change the result.
    if (done_) done_(success);
    return true;
}

}  // namespace engine
