#include "shell/common/FirstUtil.h"

#include "shell/common/content/ContentCrc.h"
#include "shell/common/content/ContentMask.h"
#include "shell/common/content/TextLines.h"

namespace vorn {

// The pure helpers are the content library's; these are the names the boot code and the scripts know.

const std::uint32_t* FirstUtil::MakeCRC32Table() { return ContentCrc::Table(); }

std::uint32_t FirstUtil::CRC32(std::span<const std::uint8_t> bytes) { return ContentCrc::Of(bytes); }

std::string FirstUtil::Crc32(std::string_view c) {
    return ContentCrc::TextOf({reinterpret_cast<const std::uint8_t*>(c.data()), c.size()});
}

std::string FirstUtil::CrcText(std::uint32_t crc) { return ContentCrc::Text(crc); }

void FirstUtil::SimpleXor(std::span<std::uint8_t> data, std::uint8_t key) { ContentMask::SimpleXor(data, key); }

std::vector<std::string> FirstUtil::ReadAllLines(std::string_view txt) { return TextLines::Split(txt); }

}  // namespace vorn
