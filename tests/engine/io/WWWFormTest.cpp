/*
 * Checks the bytes and the content type that a WWWForm produces. Text fields alone give a
 * url-encoded body, and adding binary data turns the whole form into multipart, earlier text
 * fields included.
 */
#include <gtest/gtest.h>

#include "engine/io/WWWForm.h"

namespace {

std::string Text(const std::vector<std::uint8_t>& v) { return std::string(v.begin(), v.end()); }

TEST(WWWForm, TextFieldsAreUrlEncodedInOrder) {
    engine::WWWForm form;
    form.AddField("b", "x y");
    form.AddField("a", "1&2=3");
    form.AddField("empty", "");
    form.AddField("n", 42);
    form.AddField("名", "值");
    EXPECT_FALSE(form.isMultipart());
    EXPECT_EQ(form.contentType(), "application/x-www-form-urlencoded");
    // A space becomes a plus sign, & and = inside a value become %26 and %3D, and other characters
    // are escaped byte by byte in UTF-8, so 名 gives three escapes. An empty value keeps its equals
    // sign.
    EXPECT_EQ(Text(form.data()), "b=x+y&a=1%262%3D3&empty=&n=42&%E5%90%8D=%E5%80%BC");
}

TEST(WWWForm, ABinaryFieldMakesItMultipartWithAnUnusedBoundary) {
    engine::WWWForm form;
    form.AddField("name", "v");
    form.AddBinaryData("file", {'a', '\r', '\n', 'b'}, "x\".png", "image/png\r\nX-Evil: 1");
    ASSERT_TRUE(form.isMultipart());
    const std::string type = form.contentType();
    ASSERT_EQ(type.rfind("multipart/form-data; boundary=", 0), 0u);
    // The boundary is chosen by the form, so the expected body is built around the one announced
    // in the content type.
    const std::string boundary = type.substr(type.find('=') + 1);
    const std::string body = Text(form.data());
    const std::string expected = "--" + boundary + "\r\n" +
                                 "Content-Disposition: form-data; name=\"name\"\r\n"
                                 "Content-Type: text/plain; charset=utf-8\r\n\r\nv\r\n--" +
                                 boundary + "\r\n" +
                                 "Content-Disposition: form-data; name=\"file\"; filename=\"x%22.png\"\r\n"
                                 "Content-Type: image/pngX-Evil: 1\r\n\r\na\r\nb\r\n--" +
                                 boundary + "--\r\n";
    // The quote in the file name arrives as %22 and the line break in the type is dropped, so
    // neither can end its header early. The line break in the file's data stays, as data is sent
    // byte for byte.
    EXPECT_EQ(body, expected);

    engine::WWWForm defaults;
    defaults.AddBinaryData("f", {1});
    EXPECT_NE(Text(defaults.data()).find("filename=\"file.dat\"\r\nContent-Type: application/octet-stream"),
              std::string::npos);
}

}  // namespace
