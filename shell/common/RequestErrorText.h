#pragma once
// The report of a failed web request that the boot and the resource manager log and record: the key
// text, then url, error, response code and every response header, one per line.
#include <string>
#include <string_view>

namespace engine {
class WebRequest;
}

namespace vorn {

std::string RequestErrorText(const engine::WebRequest& www, std::string_view keyInfo);

}  // namespace vorn
