/*
 * Opens a zip archive from a file or from owned bytes, indexes it once, and then answers lookups
 * and reads from that index. Both open functions end in Index, which fills the name list and the
 * name-to-entry map; nothing changes them afterwards, so lookups need no lock. Read finds the
 * entry in the map and takes the mutex only for the work on the shared libzip handle.
 */
#include "engine/io/ZipArchive.h"

#include <zip.h>

#include <algorithm>
#include <limits>

namespace engine {
namespace {

// Turns the bare code that zip_open reports into text. The string is copied before zip_error_fini,
// which may release the storage behind it.
std::string ZipErrorText(int code) {
    zip_error_t err;
    zip_error_init_with_code(&err, code);
    std::string text = zip_error_strerror(&err);
    zip_error_fini(&err);
    return text;
}

}  // namespace

Result<std::shared_ptr<ZipArchive>> ZipArchive::Open(const std::string& path) {
    int code = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!za) return Fail("cannot open archive " + path + ": " + ZipErrorText(code));
    std::shared_ptr<ZipArchive> archive(new ZipArchive());
    archive->path_ = path;
    archive->archive_ = za;
    // The archive object already owns the handle here, so a failed index releases it through the
    // destructor.
    if (Status indexed = archive->Index(); !indexed) return Fail(indexed.error());
    return archive;
}

Result<std::shared_ptr<ZipArchive>> ZipArchive::OpenMemory(std::vector<std::uint8_t> bytes) {
    std::shared_ptr<ZipArchive> archive(new ZipArchive());
    archive->memory_ = std::move(bytes);
    archive->path_ = "<memory>";
    zip_error_t err;
    zip_error_init(&err);
    // The 0 leaves ownership of the bytes with memory_: libzip reads straight from that vector, so
    // it must not change while the handle is open.
    zip_source_t* src = zip_source_buffer_create(archive->memory_.data(), archive->memory_.size(), 0, &err);
    if (!src) {
        Error failed = Fail(std::string("cannot read archive: ") + zip_error_strerror(&err));
        zip_error_fini(&err);
        return failed;
    }
    zip_t* za = zip_open_from_source(src, ZIP_RDONLY, &err);
    if (!za) {
        Error failed = Fail(std::string("cannot read archive: ") + zip_error_strerror(&err));
        // zip_open_from_source takes over the source only on success, so it is freed here.
        zip_source_free(src);
        zip_error_fini(&err);
        return failed;
    }
    zip_error_fini(&err);
    archive->archive_ = za;
    if (Status indexed = archive->Index(); !indexed) return Fail(indexed.error());
    return archive;
}

// Runs before the members are destroyed, so memory_ still exists while libzip lets go of its
// source.
ZipArchive::~ZipArchive() {
    if (archive_) zip_discard(archive_);
}

Status ZipArchive::Index() {
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    if (count < 0) return Fail("cannot list archive " + path_);
    names_.reserve(static_cast<std::size_t>(count));
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // An entry without a readable name is skipped and does not fail the open.
        if (zip_stat_index(archive_, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
            continue;
        }
        std::string name = st.name;
        const std::uint64_t size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
        // The first entry of a duplicated name wins, as zip readers commonly do.
        if (entries_.emplace(name, Entry{static_cast<std::uint64_t>(i), size}).second) names_.push_back(std::move(name));
    }
    return {};
}

bool ZipArchive::Contains(std::string_view name) const { return entries_.count(std::string(name)) != 0; }

std::optional<std::uint64_t> ZipArchive::EntrySize(std::string_view name) const {
    auto it = entries_.find(std::string(name));
    if (it == entries_.end()) return std::nullopt;
    return it->second.size;
}

Result<std::vector<std::uint8_t>> ZipArchive::Read(std::string_view name, std::uint64_t maxSize) const {
    auto it = entries_.find(std::string(name));
    if (it == entries_.end()) return Fail("no entry " + std::string(name) + " in " + path_);
    const Entry entry = it->second;
    // The second test matters where size_t is 32 bits wide and the cast below would cut the size.
    if (entry.size > maxSize || entry.size > std::numeric_limits<std::size_t>::max()) return Fail("entry " + std::string(name) + " is too large");
    std::lock_guard lock(mutex_);
    zip_file_t* file = zip_fopen_index(archive_, entry.index, 0);
    if (!file) return Fail("cannot open entry " + std::string(name) + ": " + zip_strerror(archive_));
    // The size comes from the directory; the data must match it exactly (libzip checks the CRC at the end).
    // The buffer grows with the data actually read, so a directory that claims a huge entry costs no more
    // memory than the entry really holds.
    const auto size = static_cast<std::size_t>(entry.size);
    std::vector<std::uint8_t> out;
    out.reserve(std::min<std::size_t>(size, 4u << 20));
    bool ok = true;
    while (out.size() < size) {
        const std::size_t done = out.size();
        // Reads go in steps of at most 1 MiB: a 2.5 MiB entry asks for 1, 1 and 0.5 MiB if each
        // read is filled.
        const std::size_t want = std::min<std::size_t>(size - done, 1u << 20);
        out.resize(done + want);
        const zip_int64_t n = zip_fread(file, out.data() + done, want);
        // Zero here means the data ended before the declared size, so it counts as damage just
        // like a read error.
        if (n <= 0) {
            ok = false;
            break;
        }
        // Drops the unfilled tail after a short read, so out.size() is again the count of bytes
        // really read.
        out.resize(done + static_cast<std::size_t>(n));
    }
    if (ok) {
        std::uint8_t extra = 0;
        if (zip_fread(file, &extra, 1) != 0) ok = false;  // longer than declared, or a CRC failure
    }
    if (!ok) {
        // The error text belongs to the open file, so it is built before zip_fclose.
        Error failed = Fail("damaged entry " + std::string(name) + ": " + zip_file_strerror(file));
        zip_fclose(file);
        return failed;
    }
    zip_fclose(file);
    return out;
}

}  // namespace engine
