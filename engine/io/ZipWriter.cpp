/*
 * Builds a zip archive through libzip: Create opens it, the two add functions register sources
 * through AddSource, and Close does the actual writing. Sources are read only at that point, so
 * memory given to Add is copied into pending_ and kept until the handle is gone. After Close,
 * successful or not, the writer is empty and Create may be called again.
 */
#include "engine/io/ZipWriter.h"

#include <zip.h>

#include "engine/io/SafePath.h"

namespace engine {
namespace {

// 2020-01-01 00:00 in MS-DOS date/time form, set directly so that neither the clock nor the time zone
// changes the archive bytes.
constexpr zip_uint16_t kFixedDosDate = ((2020 - 1980) << 9) | (1 << 5) | 1;
constexpr zip_uint16_t kFixedDosTime = 0;

}  // namespace

// Without a successful Close, the queued entries are dropped and not written.
ZipWriter::~ZipWriter() {
    if (archive_) zip_discard(archive_);
}

Status ZipWriter::Create(const std::string& path) {
    if (archive_) return Fail("archive already open");
    int code = 0;
    archive_ = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive_) {
        zip_error_t err;
        zip_error_init_with_code(&err, code);
        Status failed = Fail("cannot create " + path + ": " + zip_error_strerror(&err));
        zip_error_fini(&err);
        return failed;
    }
    return {};
}

Status ZipWriter::Add(std::string_view name, std::span<const std::uint8_t> bytes, bool compress) {
    if (!archive_) return Fail("archive not open");
    if (!SafePath::IsSafeRelative(name)) return Fail("unsafe entry name: " + std::string(name));
    // Growing pending_ moves the inner vectors but not their heap buffers, so pointers handed to
    // libzip earlier stay valid.
    pending_.emplace_back(bytes.begin(), bytes.end());
    const auto& data = pending_.back();
    return AddSource(name, zip_source_buffer(archive_, data.data(), data.size(), 0), compress);
}

Status ZipWriter::AddFile(std::string_view name, const std::string& path, bool compress) {
    if (!archive_) return Fail("archive not open");
    if (!SafePath::IsSafeRelative(name)) return Fail("unsafe entry name: " + std::string(name));
    // Start 0 and length -1 take the file from its beginning to its end.
    return AddSource(name, zip_source_file(archive_, path.c_str(), 0, -1), compress);
}

Status ZipWriter::AddSource(std::string_view name, zip_source_t* src, bool compress) {
    // A source that could not be created arrives as null, with the reason stored in the archive.
    if (!src) return Fail(zip_strerror(archive_));
    const std::string entryName(name);
    const zip_int64_t index = zip_file_add(archive_, entryName.c_str(), src, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        Status failed = Fail("cannot add " + entryName + ": " + zip_strerror(archive_));
        // zip_file_add owns the source only when it succeeds.
        zip_source_free(src);
        return failed;
    }
    const auto i = static_cast<zip_uint64_t>(index);
    if (zip_set_file_compression(archive_, i, compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, compress ? 9 : 0) != 0 ||
        zip_file_set_dostime(archive_, i, kFixedDosTime, kFixedDosDate, 0) != 0) {
        return Fail("cannot set entry attributes of " + entryName + ": " + zip_strerror(archive_));
    }
    return {};
}

Status ZipWriter::Close() {
    if (!archive_) return Fail("archive not open");
    if (zip_close(archive_) != 0) {
        Status failed = Fail(std::string("cannot write archive: ") + zip_strerror(archive_));
        // A failed zip_close leaves the handle open, so it is discarded here, before the buffers
        // its sources point into are cleared.
        zip_discard(archive_);
        archive_ = nullptr;
        pending_.clear();
        return failed;
    }
    archive_ = nullptr;
    pending_.clear();
    return {};
}

}  // namespace engine
