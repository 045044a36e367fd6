#include "engine/io/ZipArchive.h"

#include <zip.h>

#include <algorithm>
#include <limits>

namespace engine {
namespace {

std::string ZipErrorText(int code) {
    zip_error_t err;
    zip_error_init_with_code(&err, code);
    std::string text = zip_error_strerror(&err);
    zip_error_fini(&err);
    return text;
}

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

}  // namespace

std::shared_ptr<ZipArchive> ZipArchive::Open(const std::string& path, std::string* error) {
    int code = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!za) {
        SetError(error, "cannot open archive " + path + ": " + ZipErrorText(code));
        return nullptr;
    }
    std::shared_ptr<ZipArchive> archive(new ZipArchive());
    archive->path_ = path;
    archive->archive_ = za;
    if (!archive->Index(error)) return nullptr;
    return archive;
}

std::shared_ptr<ZipArchive> ZipArchive::OpenMemory(std::vector<std::uint8_t> bytes, std::string* error) {
    std::shared_ptr<ZipArchive> archive(new ZipArchive());
    archive->memory_ = std::move(bytes);
    archive->path_ = "<memory>";
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* src = zip_source_buffer_create(archive->memory_.data(), archive->memory_.size(), 0, &err);
    if (!src) {
        SetError(error, std::string("cannot read archive: ") + zip_error_strerror(&err));
        zip_error_fini(&err);
        return nullptr;
    }
    zip_t* za = zip_open_from_source(src, ZIP_RDONLY, &err);
    if (!za) {
        SetError(error, std::string("cannot read archive: ") + zip_error_strerror(&err));
        zip_source_free(src);
        zip_error_fini(&err);
        return nullptr;
    }
    zip_error_fini(&err);
    archive->archive_ = za;
    if (!archive->Index(error)) return nullptr;
    return archive;
}

ZipArchive::~ZipArchive() {
    if (archive_) zip_discard(archive_);
}

bool ZipArchive::Index(std::string* error) {
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    if (count < 0) {
        SetError(error, "cannot list archive " + path_);
        return false;
    }
    names_.reserve(static_cast<std::size_t>(count));
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive_, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
            continue;
        }
        std::string name = st.name;
        const std::uint64_t size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
        // The first entry of a duplicated name wins, as zip readers commonly do.
        if (entries_.emplace(name, Entry{static_cast<std::uint64_t>(i), size}).second) names_.push_back(std::move(name));
    }
    return true;
}

bool ZipArchive::Contains(std::string_view name) const { return entries_.count(std::string(name)) != 0; }

std::optional<std::uint64_t> ZipArchive::EntrySize(std::string_view name) const {
    auto it = entries_.find(std::string(name));
    if (it == entries_.end()) return std::nullopt;
    return it->second.size;
}

std::optional<std::vector<std::uint8_t>> ZipArchive::Read(std::string_view name, std::string* error,
                                                          std::uint64_t maxSize) const {
    auto it = entries_.find(std::string(name));
    if (it == entries_.end()) {
        SetError(error, "no entry " + std::string(name) + " in " + path_);
        return std::nullopt;
    }
    const Entry entry = it->second;
    if (entry.size > maxSize || entry.size > std::numeric_limits<std::size_t>::max()) {
        SetError(error, "entry " + std::string(name) + " is too large");
        return std::nullopt;
    }
    std::lock_guard lock(mutex_);
    zip_file_t* file = zip_fopen_index(archive_, entry.index, 0);
    if (!file) {
        SetError(error, "cannot open entry " + std::string(name) + ": " + zip_strerror(archive_));
        return std::nullopt;
    }
    // The size comes from the directory; the data must match it exactly (libzip checks the CRC at the end).
    // The buffer grows with the data actually read, so a directory that claims a huge entry costs no more
    // memory than the entry really holds.
    const auto size = static_cast<std::size_t>(entry.size);
    std::vector<std::uint8_t> out;
    out.reserve(std::min<std::size_t>(size, 4u << 20));
    bool ok = true;
    while (out.size() < size) {
        const std::size_t done = out.size();
        const std::size_t want = std::min<std::size_t>(size - done, 1u << 20);
        out.resize(done + want);
        const zip_int64_t n = zip_fread(file, out.data() + done, want);
        if (n <= 0) {
            ok = false;
            break;
        }
        out.resize(done + static_cast<std::size_t>(n));
    }
    if (ok) {
        std::uint8_t extra = 0;
        if (zip_fread(file, &extra, 1) != 0) ok = false;  // longer than declared, or a CRC failure
    }
    if (!ok) SetError(error, "damaged entry " + std::string(name) + ": " + zip_file_strerror(file));
    zip_fclose(file);
    if (!ok) return std::nullopt;
    return out;
}

}  // namespace engine
