/*
 * Orders UTF-8 text by a culture's rules through an ICU collator that each object owns, falling
 * back to byte order when ICU cannot give an answer. The process-wide current collator sits behind
 * a mutex and is handed out as a shared pointer, so callers compare without the lock and a culture
 * change does not disturb those still using the old one.
 */
#include "engine/text/Collator.h"

#include <unicode/ucol.h>
#include <unicode/uloc.h>

#include <mutex>

namespace engine {
namespace {

UCollator* Open(std::string_view culture, const CollatorOptions& options) {
    UErrorCode status = U_ZERO_ERROR;
    char locale[ULOC_FULLNAME_CAPACITY] = "";
    if (!culture.empty()) {
        const std::string tag(culture);
        int32_t parsed = 0;
        uloc_forLanguageTag(tag.c_str(), locale, sizeof locale, &parsed, &status);
        if (U_FAILURE(status)) locale[0] = '\0';
    }
    // ICU calls return at once when the status already holds a failure, so it is cleared before
    // the next attempt.
    status = U_ZERO_ERROR;
    UCollator* c = ucol_open(locale, &status);
    if (U_FAILURE(status) || c == nullptr) {
        status = U_ZERO_ERROR;
        c = ucol_open("", &status);
        if (U_FAILURE(status)) return nullptr;
    }
    if (options.ignoreSymbols) ucol_setAttribute(c, UCOL_ALTERNATE_HANDLING, UCOL_SHIFTED, &status);
    status = U_ZERO_ERROR;
    // Secondary strength drops the tertiary level, where case differs, so "a" equals "A" but still
    // differs from an accented "a".
    if (options.ignoreCase) ucol_setAttribute(c, UCOL_STRENGTH, UCOL_SECONDARY, &status);
    return c;
}

struct CurrentState {
    std::mutex mutex;
    std::shared_ptr<const Collator> collator;
};

CurrentState& SharedCurrent() {
    static CurrentState state;
    return state;
}

constexpr std::string_view kDefaultCulture = "zh-CN";

}  // namespace

Collator::Collator(std::string_view culture, CollatorOptions options)
    : culture_(culture), collator_(Open(culture, options)) {}

Collator::~Collator() {
    if (collator_) ucol_close(collator_);
}

Collator::Collator(Collator&& other) noexcept
    : culture_(std::move(other.culture_)), collator_(other.collator_) {
    // Leaves the moved-from object without a handle, so the collator is closed once.
    other.collator_ = nullptr;
}

Collator& Collator::operator=(Collator&& other) noexcept {
    if (this != &other) {
        if (collator_) ucol_close(collator_);
        culture_ = std::move(other.culture_);
        collator_ = other.collator_;
        other.collator_ = nullptr;
    }
    return *this;
}

int Collator::Compare(std::string_view a, std::string_view b) const {
    constexpr std::size_t kMax = 0x7FFFFFFF;  // ICU lengths are 32-bit
    // Falls back to byte order, reduced to -1, 0 or 1 so that it gives the same three results as
    // the ICU path.
    if (collator_ == nullptr || a.size() > kMax || b.size() > kMax)
        return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
    UErrorCode status = U_ZERO_ERROR;
    const auto r = ucol_strcollUTF8(collator_, a.data(), static_cast<int32_t>(a.size()), b.data(),
                                    static_cast<int32_t>(b.size()), &status);
    if (U_FAILURE(status)) return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
    return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

int Collator::Compare(std::string_view a, std::string_view b, std::string_view culture,
                      CollatorOptions options) {
    return Collator(culture, options).Compare(a, b);
}

std::shared_ptr<const Collator> Collator::Current() {
    auto& state = SharedCurrent();
    std::lock_guard lock(state.mutex);
    // Opened on first use under the lock, so concurrent first callers get the same collator.
    if (!state.collator) state.collator = std::make_shared<const Collator>(kDefaultCulture);
    return state.collator;
}

std::string Collator::CurrentCulture() {
    return Current()->Culture();
}

void Collator::SetCurrentCulture(std::string_view culture) {
    // Built before locking, so opening the collator does not hold up other threads.
    auto next = std::make_shared<const Collator>(culture);
    auto& state = SharedCurrent();
    std::lock_guard lock(state.mutex);
    state.collator = std::move(next);
}

}  // namespace engine
