/*
 * Checks how a response head is built from raw lines passed to TakeLine one at a time. A status
 * line sets the code and reason and begins a new response, and the header lines after it are
 * collected for lookup by name.
 */
#include "engine/io/HttpResponseHead.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::HttpResponseHead;

namespace {

HttpResponseHead Head(const std::vector<std::string>& lines) {
    HttpResponseHead head;
    for (const auto& line : lines) head.TakeLine(line);
    return head;
}

TEST(HttpResponseHeadTest, StatusLines) {
    struct Case {
        std::string line;
        long status;
        std::string reason;
    };
    // The code becomes 0 when it is negative, too big for a long or below 100, as with 099, while
    // the reason is still read. Spaces around the reason go, those inside it stay.
    const std::vector<Case> cases = {
        {"HTTP/1.1 200 OK\r\n", 200, "OK"},
        {"HTTP/2 404\r\n", 404, ""},
        {"HTTP/1.1 503 Service  Unavailable \r\n", 503, "Service  Unavailable"},
        {"HTTP/1.1 -20 Odd\r\n", 0, "Odd"},
        {"HTTP/1.1 99999999999999999999999 Big\r\n", 0, "Big"},
        {"HTTP/1.1 099 Low\r\n", 0, "Low"},
        {"HTTP/1.1\r\n", 0, ""},
    };
    for (const auto& c : cases) {
        const auto head = Head({c.line});
        EXPECT_EQ(head.status(), c.status) << c.line;
        EXPECT_EQ(head.reason(), c.reason) << c.line;
    }
}

TEST(HttpResponseHeadTest, HeadersAreTrimmedFoundByAnyCaseAndReplacedByTheNextResponse) {
    auto head = Head({"HTTP/1.1 301 Moved\r\n", "Location: /b\r\n", "\r\n", "HTTP/1.1 200 OK\r\n",
                      "Content-Type :  text/plain \r\n", "no colon here\r\n", ": no name\r\n", " \t: blank name\r\n", "X-Empty:\r\n",
                      "X-Url: http://a:8/\r\n"});
    EXPECT_EQ(head.status(), 200);
    EXPECT_EQ(head.Find("content-TYPE"), "text/plain");
    EXPECT_EQ(head.Find("location"), "");
    EXPECT_EQ(head.Find("X-Url"), "http://a:8/");
    // The list keeps the order of arrival and the spelling the server used, although Find ignores
    // case.
    EXPECT_EQ(head.headers(), (std::vector<HttpResponseHead::Header>{
                                  {"Content-Type", "text/plain"}, {"X-Empty", ""}, {"X-Url", "http://a:8/"}}));
}

}  // namespace
