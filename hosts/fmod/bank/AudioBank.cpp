/*
 * Converts banks to and from their byte form and turns sound files into bank events. EncodeBank
 * and DecodeBank walk the same field order through Writer and Reader, so a change to one needs the
 * matching change in the other and a new kVersion. DecodeSound lets libsndfile read from memory
 * through a set of callbacks and returns an event ready to be put in a bank. Decoding stops at the
 * first error and returns no partial result.
 */
#include "hosts/fmod/bank/AudioBank.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

#include "engine/compat/BitCast.h"

namespace vorn::audio {
namespace {

constexpr char kMagic[4] = {'V', 'B', 'N', 'K'};
constexpr std::uint32_t kVersion = 1;
// Guards against a corrupt count asking for absurd allocations before the sizes are checked.
constexpr std::uint32_t kMaxEvents = 1u << 16;

// Collects the output byte by byte with the lowest byte first, so the file does not depend on the
// machine's byte order.
class Writer {
public:
    void Bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        out_.insert(out_.end(), p, p + n);
    }
    void U16(std::uint16_t v) { Little(v); }
    void U32(std::uint32_t v) { Little(v); }
    void F32(float v) { Little(engine::compat::bit_cast<std::uint32_t>(v)); }
    // The text is preceded by its length in 16 bits and has no terminator.
    void Text(const std::string& s) {
        U16(static_cast<std::uint16_t>(s.size()));
        Bytes(s.data(), s.size());
    }
    std::vector<std::uint8_t> Take() { return std::move(out_); }

private:
    template <typename U>
    void Little(U v) {
        // The 16-bit value 0x1234 is written as 34 12.
        for (std::size_t i = 0; i < sizeof(U); ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    std::vector<std::uint8_t> out_;
};

// Each read checks the remaining bytes before it takes them, so pos_ never passes the end and the
// subtraction in Has cannot wrap. After a failed read the position may lie inside a field, as when
// Text has its length but not its characters, so the caller must give up.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    bool Has(std::size_t n) const { return bytes_.size() - pos_ >= n; }
    bool U16(std::uint16_t& v) { return Little(v); }
    bool U32(std::uint32_t& v) { return Little(v); }
    bool F32(float& v) {
        std::uint32_t bits = 0;
        if (!Little(bits)) return false;
        v = engine::compat::bit_cast<float>(bits);
        return true;
    }
    bool Text(std::string& s) {
        std::uint16_t n = 0;
        if (!U16(n) || !Has(n)) return false;
        s.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
        pos_ += n;
        return true;
    }
    bool Samples(std::vector<std::int16_t>& out, std::size_t count) {
        // Dividing the remaining bytes avoids an overflow from doubling count. The check comes
        // before resize, so a corrupt count cannot trigger a huge allocation.
        if (count > (bytes_.size() - pos_) / 2) return false;
        out.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            // The bytes FE FF combine to 0xFFFE, which as a signed sample is -2.
            out[i] = static_cast<std::int16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
            pos_ += 2;
        }
        return true;
    }
    bool Magic() {
        // Compares at the start of the buffer, not at pos_, so this has to be the first read.
        if (!Has(sizeof kMagic) || std::memcmp(bytes_.data(), kMagic, sizeof kMagic) != 0) return false;
        pos_ += sizeof kMagic;
        return true;
    }
    bool AtEnd() const { return pos_ == bytes_.size(); }

private:
    template <typename U>
    bool Little(U& v) {
        if (!Has(sizeof(U))) return false;
        v = 0;
        for (std::size_t i = 0; i < sizeof(U); ++i) v |= static_cast<U>(static_cast<U>(bytes_[pos_ + i]) << (8 * i));
        pos_ += sizeof(U);
        return true;
    }
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

engine::Error Cut(const std::string& what) { return engine::Fail("audio bank cut short in " + what); }

}  // namespace

// A linear search in which the first of two equal paths wins. The pointer leads into events, so it
// lasts only while the bank lives and its list is unchanged.
const BankEvent* AudioBank::Find(const std::string& path) const {
    for (const BankEvent& e : events) {
        if (e.path == path) return &e;
    }
    return nullptr;
}

std::vector<std::uint8_t> EncodeBank(const AudioBank& bank) {
    Writer w;
    w.Bytes(kMagic, sizeof kMagic);
    w.U32(kVersion);
    w.U32(static_cast<std::uint32_t>(bank.events.size()));
    for (const BankEvent& e : bank.events) {
        w.Text(e.path);
        w.U32(e.sampleRate);
        w.U16(e.channels);
        // The count is in frames, not samples: six stereo samples are written as 3.
        w.U32(static_cast<std::uint32_t>(e.frames()));
        w.U16(static_cast<std::uint16_t>(e.parameters.size()));
        for (const BankParameter& p : e.parameters) {
            w.Text(p.name);
            w.F32(p.defaultValue);
        }
        // The cast keeps the bit pattern, so -2 goes out as 65534 and Reader::Samples restores it.
        for (std::int16_t s : e.samples) w.U16(static_cast<std::uint16_t>(s));
    }
    return w.Take();
}

engine::Result<AudioBank> DecodeBank(std::span<const std::uint8_t> bytes) {
    Reader r(bytes);
    if (!r.Magic()) return engine::Fail("not an audio bank (no \"VBNK\" magic)");
    std::uint32_t version = 0, count = 0;
    if (!r.U32(version)) return Cut("the header");
    if (version != kVersion) return engine::Fail("audio bank version " + std::to_string(version) + " is not supported");
    if (!r.U32(count)) return Cut("the header");
    if (count > kMaxEvents) return engine::Fail("audio bank claims " + std::to_string(count) + " events");
    AudioBank bank;
    for (std::uint32_t i = 0; i < count; ++i) {
        BankEvent e;
        std::uint32_t frames = 0;
        std::uint16_t params = 0;
        // The conditions run left to right and stop at the first failure, so their order is the
        // file's field order.
        if (!r.Text(e.path) || !r.U32(e.sampleRate) || !r.U16(e.channels) || !r.U32(frames) || !r.U16(params)) {
            return Cut("event " + std::to_string(i));
        }
        // The mixer handles one or two interleaved channels, so other counts must not get past
        // this point.
        if (e.channels != 1 && e.channels != 2) {
            return engine::Fail("event \"" + e.path + "\" has " + std::to_string(e.channels) + " channels");
        }
        // AudioVoice::EndFrame divides by the sample rate.
        if (e.sampleRate == 0) return engine::Fail("event \"" + e.path + "\" has a sample rate of 0");
        for (std::uint16_t p = 0; p < params; ++p) {
            BankParameter parameter;
            if (!r.Text(parameter.name) || !r.F32(parameter.defaultValue)) return Cut("event \"" + e.path + "\"");
            e.parameters.push_back(std::move(parameter));
        }
        if (!r.Samples(e.samples, std::size_t{frames} * e.channels)) return Cut("the samples of \"" + e.path + "\"");
        bank.events.push_back(std::move(e));
    }
    // Leftover bytes mean the counts and the contents disagree, so the whole bank is refused.
    if (!r.AtEnd()) return engine::Fail("audio bank has bytes after its last event");
    return bank;
}

namespace {

// libsndfile reads the sound from memory through these.
struct MemoryFile {
    std::span<const std::uint8_t> bytes;
    sf_count_t pos = 0;
};
sf_count_t MemoryLength(void* user) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size()); }
sf_count_t MemorySeek(sf_count_t offset, int whence, void* user) {
    auto* m = static_cast<MemoryFile*>(user);
    const sf_count_t size = static_cast<sf_count_t>(m->bytes.size());
    const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m->pos : size;
    // In a file of 100 bytes, seeking -4 from the end gives 96, and seeking +10 from the end stops
    // at 100. MemoryRead relies on the position staying within the file.
    m->pos = std::clamp<sf_count_t>(base + offset, 0, size);
    return m->pos;
}
sf_count_t MemoryRead(void* to, sf_count_t count, void* user) {
    auto* m = static_cast<MemoryFile*>(user);
    // At position 96 of 100, a request for 16 bytes returns 4, and the next one returns 0, which
    // marks the end.
    const sf_count_t n = std::clamp<sf_count_t>(count, 0, static_cast<sf_count_t>(m->bytes.size()) - m->pos);
    std::memcpy(to, m->bytes.data() + m->pos, static_cast<std::size_t>(n));
    m->pos += n;
    return n;
}
// The sound is opened only for reading, so this merely fills the slot in the callback table.
sf_count_t MemoryWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t MemoryTell(void* user) { return static_cast<MemoryFile*>(user)->pos; }

}  // namespace

engine::Result<BankEvent> DecodeSound(std::span<const std::uint8_t> bytes, const std::string& label,
                                      std::string eventPath) {
    SF_VIRTUAL_IO io{MemoryLength, MemorySeek, MemoryRead, MemoryWrite, MemoryTell};
    MemoryFile memory{bytes};
    SF_INFO info{};
    // The handle keeps using memory, so it is declared after it: locals are destroyed in reverse
    // order and sf_close runs first.
    std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> sound(sf_open_virtual(&io, SFM_READ, &info, &memory), sf_close);
    // There is no handle after a failed open, so the message is asked for with null.
    if (!sound) return engine::Fail(label + ": " + sf_strerror(nullptr));
    if (info.channels != 1 && info.channels != 2) {
        return engine::Fail(label + ": " + std::to_string(info.channels) + " channels (1 or 2 are supported)");
    }
    // Half the 32-bit range keeps the sample count of a stereo sound within 32 bits too, and
    // EncodeBank stores the frame count in 32 bits.
    if (info.frames < 0 || info.frames > std::numeric_limits<std::uint32_t>::max() / 2) {
        return engine::Fail(label + ": too long for a bank event");
    }
    BankEvent e;
    e.path = std::move(eventPath);
    e.sampleRate = static_cast<std::uint32_t>(info.samplerate);
    e.channels = static_cast<std::uint16_t>(info.channels);
    e.samples.resize(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
    const sf_count_t got = sf_readf_short(sound.get(), e.samples.data(), info.frames);
    // A short read fails the whole sound, so a damaged file does not become an event with a silent
    // tail.
    if (got != info.frames) return engine::Fail(label + ": " + sf_strerror(sound.get()));
    return e;
}

}  // namespace vorn::audio
