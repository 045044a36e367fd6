#pragma once
// The head of an HTTP response as the transport hands it over, one line at a time: the status line and the
// header lines. Lines come from any server, so anything that is not a status line or a "name: value" line is
// skipped, and a new status line (a redirect, an interim 1xx) starts the head again.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class HttpResponseHead {
public:
    using Header = std::pair<std::string, std::string>;

    void TakeLine(std::string_view line);

    // Three-digit status of the last status line; 0 when there was none or it was malformed.
    long status() const { return status_; }
    const std::string& reason() const { return reason_; }
    // In arrival order.
    const std::vector<Header>& headers() const { return headers_; }
    // By name, ignoring case; "" when absent.
    std::string Find(std::string_view name) const;

private:
    long status_ = 0;
    std::string reason_;
    std::vector<Header> headers_;
};

// ASCII case-insensitive comparison, as HTTP header names are compared.
bool HeaderNameEquals(std::string_view a, std::string_view b);

}  // namespace engine
