#pragma once
// `file://PATH` and `jar:file://ARCHIVE!/ENTRY` addresses: recognising and decoding them.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace engine {

struct LocalUrl {
    enum class Kind { File, Jar };
    Kind kind = Kind::File;
    std::string path;   // the file, or the archive for jar addresses (percent-decoded)
    std::string entry;  // the entry inside the archive (jar only, percent-decoded, no leading "/")
};

// True when the address uses one of the local schemes (whether or not it is well formed).
bool IsLocalUrl(std::string_view url);
// The decoded address; fails when it is not a well-formed local address. Accepted:
// file:///abs/path, file://localhost/abs/path, jar:file:///abs/archive.zip!/entry/path.
Result<LocalUrl> ParseLocalUrl(std::string_view url);

}  // namespace engine
