#pragma once
// Number text as the SDK's records read and write it: plain decimal text, shortest round-trip digits.
#include <cstdint>
#include <string>
#include <string_view>

namespace ZephSDK::NumberText {

// Integral values within the 64-bit range print as plain digits ("5", "-3"); others use the shortest text
// that reads back to the same value ("2.5", "1e+20"). NaN and infinities print "NaN", "Infinity", "-Infinity".
std::string FormatDouble(double v);
std::string FormatFloat(float v);

// Whole-text parses with surrounding blanks allowed and a leading sign; false on anything else or overflow.
bool ParseInt32(std::string_view text, std::int32_t& out);
bool ParseInt64(std::string_view text, std::int64_t& out);
bool ParseDouble(std::string_view text, double& out);
bool ParseFloat(std::string_view text, float& out);

}  // namespace ZephSDK::NumberText
