#pragma once
// Culture-aware string order through ICU, for the places that ask for a culture's order rather than
// ordinal order (sorting by name in Chinese collation, the platform's default culture comparison).
#include <memory>
#include <string>
#include <string_view>

struct UCollator;

namespace engine {

struct CollatorOptions {
    // CompareOptions.IgnoreSymbols: white space and punctuation do not count (ICU "alternate = shifted").
    bool ignoreSymbols = false;
    // CompareOptions.IgnoreCase: only base letters and accents count (ICU secondary strength).
    bool ignoreCase = false;
};

class Collator {
  public:
    // `culture` is a culture name as .NET names them ("zh-CN", "zh-cn", "en-US", "en"); an empty name is
    // the root (invariant) order. An unknown culture falls back to the root order, as ICU does.
    explicit Collator(std::string_view culture, CollatorOptions options = {});
    ~Collator();
    Collator(Collator&&) noexcept;
    Collator& operator=(Collator&&) noexcept;

    // Negative, zero or positive; texts are UTF-8 (malformed bytes compare as U+FFFD).
    int Compare(std::string_view a, std::string_view b) const;
    bool operator()(std::string_view a, std::string_view b) const { return Compare(a, b) < 0; }
    const std::string& Culture() const { return culture_; }

    // One-off comparison (a collator is opened per call; keep a Collator for sorting).
    static int Compare(std::string_view a, std::string_view b, std::string_view culture,
                       CollatorOptions options = {});

    // The current culture, as CultureInfo.CurrentCulture: "zh-CN" unless the application sets another.
    static std::shared_ptr<const Collator> Current();
    static std::string CurrentCulture();
    static void SetCurrentCulture(std::string_view culture);

  private:
    std::string culture_;
    UCollator* collator_ = nullptr;
};

}  // namespace engine
