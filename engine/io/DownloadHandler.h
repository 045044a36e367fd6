#pragma once
// Where the body of a web request goes while it arrives. A request owns one handler; the handler sees the
// announced length (when the server sends one), every chunk in order, and the end of the transfer.
// Kinds: a memory buffer (text/bytes, and the base of the decoding handlers), a file written as the
// data comes in, and a sink callback (checksum while writing, bounded memory).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace engine {

class DownloadHandler {
public:
    virtual ~DownloadHandler() = default;

    // Called when the response announces its length; a hint only, the body may still be shorter or longer.
    virtual void ReceiveContentLength(std::uint64_t /*length*/) {}
    // One chunk of the body. False stops the transfer; `error()` then says why.
    virtual bool ReceiveData(std::span<const std::uint8_t> chunk) = 0;
    // End of the transfer. `success` is false for network and HTTP errors and after an abort; a handler
    // that decodes the body (texture, bundle) does it here and returns false with an error when it fails.
    virtual bool Complete(bool success) { (void)success; return true; }

    // The body kept by the handler (empty for handlers that do not keep it).
    virtual std::span<const std::uint8_t> data() const { return {}; }
    // The kept body as UTF-8 text.
    std::string text() const;

    bool isDone() const { return isDone_; }
    const std::string& error() const { return error_; }

protected:
    friend class WebRequest;
    void Fail(std::string message) { if (error_.empty()) error_ = std::move(message); }
    bool isDone_ = false;

private:
    std::string error_;
};

// Keeps the whole body in memory, up to a limit (a hostile server cannot make the process grow without end).
class DownloadHandlerBuffer : public DownloadHandler {
public:
    // 0 = the limit from the setting "net.http.max_buffered_bytes".
    explicit DownloadHandlerBuffer(std::uint64_t maxBytes = 0);
    ~DownloadHandlerBuffer() override;

    void ReceiveContentLength(std::uint64_t length) override;
    bool ReceiveData(std::span<const std::uint8_t> chunk) override;
    bool Complete(bool success) override;
    std::span<const std::uint8_t> data() const override { return bytes_; }
    // Takes the body out of the handler (no copy).
    std::vector<std::uint8_t> TakeData() { return std::move(bytes_); }

protected:
    // Hook for handlers that turn the complete body into an object (texture, asset bundle): called once
    // after a successful transfer; return false and call Fail() when the body cannot be decoded.
    virtual bool Decode() { return true; }

private:
    std::vector<std::uint8_t> bytes_;
    std::uint64_t maxBytes_;
};

// Writes the body to a file as it arrives. The file is created (parent folders too) when the first byte
// comes; a failed or aborted transfer removes it unless `removeFileOnAbort` is turned off, so a partial
// download is never mistaken for the file.
class DownloadHandlerFile : public DownloadHandler {
public:
    explicit DownloadHandlerFile(std::string path);
    ~DownloadHandlerFile() override;

    bool removeFileOnAbort() const { return removeFileOnAbort_; }
    void removeFileOnAbort(bool value) { removeFileOnAbort_ = value; }
    const std::string& path() const { return path_; }
    std::uint64_t bytesWritten() const { return written_; }

    bool ReceiveData(std::span<const std::uint8_t> chunk) override;
    bool Complete(bool success) override;

private:
    bool Open();
    void Close();
    std::string path_;
    std::FILE* file_ = nullptr;
    std::uint64_t written_ = 0;
    bool removeFileOnAbort_ = true;
};

// Hands every chunk to a callback and keeps nothing. The callback returns false to stop the transfer.
class DownloadHandlerSink : public DownloadHandler {
public:
    using Sink = std::function<bool(std::span<const std::uint8_t> chunk)>;
    using Done = std::function<void(bool success)>;
    explicit DownloadHandlerSink(Sink sink, Done done = {});

    bool ReceiveData(std::span<const std::uint8_t> chunk) override;
    bool Complete(bool success) override;

private:
    Sink sink_;
    Done done_;
};

}  // namespace engine
