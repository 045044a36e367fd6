#pragma once
// MD5 digest as 32 lower-case hexadecimal digits (the SDK's tokens and signatures use this form).
#include <string>
#include <string_view>

namespace ZephSDK {

std::string Md5Hex(std::string_view data);

}  // namespace ZephSDK
