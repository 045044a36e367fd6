#pragma once
// The two version texts of the content: the package's and the out directory's "version.txt" (a key=value
// text, "version=1.0.000") and the CDN root's "version.txt" (the current version name on its first line).
#include <string>
#include <string_view>

namespace vorn {

class VersionText {
public:
    // "version=" + version + "\n".
    static std::string PackageText(std::string_view version);
    // version + "\n".
    static std::string RootText(std::string_view version);
    // The first non-empty line of a root text without trailing blanks; "" when there is none.
    static std::string RootVersion(std::string_view text);
};

}  // namespace vorn
