/*
 * Builds the text by plain appending, the key text first and the headers in the order
 * GetResponseHeaders yields them. With no headers the text ends after the "ResponseHeaders:" line.
 */
#include "shell/common/RequestErrorText.h"

#include "engine/io/WebRequest.h"
#include "engine/text/Format.h"

namespace vorn {

std::string RequestErrorText(const engine::WebRequest& www, std::string_view keyInfo) {
    std::string text = std::string(keyInfo) + "\n";
    text += engine::Format("url:{0}", www.url()) + "\n";
    text += engine::Format("errorInfo:{0}", www.error()) + "\n";
    text += engine::Format("responseCode:{0}", www.responseCode()) + "\n";
    text += "ResponseHeaders:\n";
    for (const auto& [name, value] : www.GetResponseHeaders()) text += engine::Format("{0}:{1}", name, value) + "\n";
    return text;
}

}  // namespace vorn
