/*
 * Feeds URL-encoded and multipart bodies to the form parser and checks the fields, their order and
 * the error text. An unsupported content type gives no form at all, while a damaged multipart body
 * still gives a form, along with an error.
 */
#include <gtest/gtest.h>

#include "tools/devserver/FormParser.h"

namespace {
using devserver::ParseForm;
using namespace std::string_literals;

// Reduces the fields to name and value in their parsed order, so that a single comparison covers
// order and duplicates.
std::vector<std::pair<std::string, std::string>> Pairs(const devserver::ParsedForm& f) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& x : f.fields) out.emplace_back(x.name, x.value);
    return out;
}

TEST(FormParser, UrlEncodedKeepsOrderDuplicatesAndEmptyValues) {
    // "flag" without an equals sign and "e=" both give an empty value, the empty piece in "&&"
    // gives no field, and the invalid escape "%zz" stays as text.
    auto f = ParseForm("application/x-www-form-urlencoded; charset=utf-8", "b=x+y&a=%E8%A7%92&b=2&flag&e=&&z=%zz");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->encoding, "urlencoded");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"b", "x y"}, {"a", "角"}, {"b", "2"}, {"flag", ""}, {"e", ""}, {"z", "%zz"}};
    EXPECT_EQ(Pairs(*f), expected);
    EXPECT_FALSE(ParseForm("application/json", "{}"));
}

TEST(FormParser, MultipartPartsWithQuotedNamesFilesAndBinaryValues) {
    // The s suffix keeps the whole length; a plain C string would end at the zero byte in the
    // second part.
    const std::string body =
        "--XyZ\r\nContent-Disposition: form-data; name=\"a;b\"\r\n\r\none\r\n"
        "--XyZ\r\nContent-Disposition: form-data; name=\"f\"; filename=\"p\\\"q.png\"\r\nContent-Type: image/png\r\n\r\n"
        "\x00\r\n\xff\r\n--XyZ--\r\n"s;
    std::string error;
    auto f = ParseForm("multipart/form-data; boundary=\"XyZ\"", std::string_view(body.data(), body.size()), &error);
    ASSERT_TRUE(f);
    EXPECT_EQ(error, "");
    ASSERT_EQ(f->fields.size(), 2u);
    EXPECT_EQ(f->fields[0].name, "a;b");
    EXPECT_EQ(f->fields[0].value, "one");
    EXPECT_FALSE(f->fields[0].isFile);
    EXPECT_EQ(f->fields[1].fileName, "p\"q.png");
    EXPECT_EQ(f->fields[1].contentType, "image/png");
    // Four bytes remain: zero, CR, LF and 0xFF. The inner line break belongs to the value, but the
    // one before the closing delimiter does not.
    EXPECT_EQ(f->fields[1].value, std::string("\x00\r\n\xff", 4));
}

TEST(FormParser, DamagedMultipartKeepsWhatWasReadAndSaysWhy) {
    // The second part breaks off within its headers, then lacks a closing delimiter, and finally
    // has junk after the boundary. The complete first field must survive each time.
    const char* cases[] = {
        "--B\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n--B\r\nContent-Disposition: form-data; name=\"b\"",
        "--B\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n--B\r\nContent-Disposition: x\r\n\r\nno end",
        "--B\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n--Bjunk",
    };
    for (const char* body : cases) {
        SCOPED_TRACE(body);
        std::string error;
        auto f = ParseForm("multipart/form-data; boundary=B", body, &error);
        ASSERT_TRUE(f);
        EXPECT_FALSE(error.empty());
        ASSERT_EQ(f->fields.size(), 1u);
        EXPECT_EQ(f->fields[0].value, "1");
    }
    // Without a boundary nothing can be split, so the form comes back empty and the error is set.
    std::string error;
    EXPECT_TRUE(ParseForm("multipart/form-data", "--x", &error)->fields.empty());
    EXPECT_FALSE(error.empty());
}

}  // namespace
