/*
 * Formats the two version texts and reads the root one back; RootVersion undoes RootText for a
 * plain version name.
 */
#include "shell/common/content/VersionText.h"

#include "shell/common/content/TextLines.h"

namespace vorn {

std::string VersionText::PackageText(std::string_view version) {
    return "version=" + std::string(version) + "\n";
}

std::string VersionText::RootText(std::string_view version) { return std::string(version) + "\n"; }

std::string VersionText::RootVersion(std::string_view text) {
    const auto lines = TextLines::Split(text);
    // Only blanks at the end are removed; leading ones stay part of the version.
    std::string version = lines.empty() ? std::string() : lines.front();
    while (!version.empty() && (version.back() == ' ' || version.back() == '\t')) version.pop_back();
    return version;
}

}  // namespace vorn
