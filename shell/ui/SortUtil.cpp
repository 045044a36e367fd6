/*
 * Parses sort keys from strings, compares typed values under such a key, and heap-sorts integers.
 * The flags ParseKeys sets decide in Compare whether strings go through the Chinese collator and
 * whether the result is reversed. HeapSort is independent of both and orders plain integers from
 * largest to smallest.
 */
#include "shell/ui/SortUtil.h"

#include <string_view>
#include <utility>

#include "engine/core/Random.h"
#include "engine/text/Collator.h"
#include "shell/common/Log.h"

namespace vorn {
namespace {

// NaN fails both tests and gives 0, so it counts as equal to any number.
int Sign(double d) { return d < 0 ? -1 : d > 0 ? 1 : 0; }

const engine::Collator& Chinese() {
    static const engine::Collator collator("zh-cn", engine::CollatorOptions{.ignoreSymbols = true});
    return collator;
}

// Restores a min-heap in the first `size` elements, provided both subtrees of `root` are heaps
// already: the value sinks along the smaller child until neither child is smaller.
void SiftDown(std::vector<int>& a, std::size_t root, std::size_t size) {
    while (true) {
        std::size_t smallest = root;
        const std::size_t l = 2 * root + 1, r = l + 1;
        if (l < size && a[l] < a[smallest]) smallest = l;
        if (r < size && a[r] < a[smallest]) smallest = r;
        if (smallest == root) return;
        std::swap(a[root], a[smallest]);
        root = smallest;
    }
}

}  // namespace

std::vector<SortKey> SortUtil::ParseKeys(const std::vector<std::string>& args) {
    std::vector<SortKey> keys;
    for (std::string_view k : args) {
        SortKey key;
        // The prefixes are read in this order only: "!#name.text" gives descending, culture, field
        // "name" and member "text", while "#!name" leaves the "!" in the field.
        if (k.starts_with('!')) {
            key.descending = true;
            k.remove_prefix(1);
        }
        if (k.starts_with('#')) {
            key.culture = true;
            k.remove_prefix(1);
        }
        const auto dot = k.find('.');
        // Without a dot, find returns npos and substr takes the whole rest; with several, the
        // first one splits.
        key.field = std::string(k.substr(0, dot));
        if (dot != std::string_view::npos) key.member = std::string(k.substr(dot + 1));
        keys.push_back(std::move(key));
    }
    return keys;
}

int SortUtil::Compare(const SortValue& a, const SortValue& b, const SortKey& key) {
    int c = 0;
    if (a.index() == b.index()) {
        if (const bool* x = std::get_if<bool>(&a)) c = static_cast<int>(*x) - static_cast<int>(std::get<bool>(b));
        else if (const auto* i = std::get_if<std::int64_t>(&a)) c = (*i > std::get<std::int64_t>(b)) - (*i < std::get<std::int64_t>(b));
        else if (const double* d = std::get_if<double>(&a)) c = Sign(*d - std::get<double>(b));
        else if (const auto* s = std::get_if<std::string>(&a))
            c = key.culture ? Chinese().Compare(*s, std::get<std::string>(b)) : Sign(s->compare(std::get<std::string>(b)));
    } else if ((std::holds_alternative<std::int64_t>(a) || std::holds_alternative<double>(a)) &&
               (std::holds_alternative<std::int64_t>(b) || std::holds_alternative<double>(b))) {
        auto number = [](const SortValue& v) {
            if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
            return std::get<double>(v);
        };
        // An integer and a double meet as doubles, so 2 against 2.5 gives -1; other mixed types
        // never get here and stay equal at 0.
        c = Sign(number(a) - number(b));
    }
    return key.descending ? -c : c;
}

std::vector<int>& SortUtil::HeapSort(std::vector<int>& arr) {
    const std::size_t n = arr.size();
    if (n < 2) return arr;
    // The decrement inside the condition lets the unsigned index reach 0 and still end the loop;
    // five elements give parents 1 and 0.
    for (std::size_t parent = n / 2; parent-- > 0;) SiftDown(arr, parent, n);
    for (std::size_t end = n - 1; end > 0; --end) {
        // The smallest remaining value moves behind the shrinking heap, so 1, 3, 2 ends as 3, 2,
        // 1.
        std::swap(arr[0], arr[end]);
        SiftDown(arr, 0, end);
    }
    return arr;
}

void SortUtil::TestHeap() {
    std::vector<int> numbers(100);
    for (int& v : numbers) v = engine::Random::Range(0, 1000);
    HeapSort(numbers);
    std::string line;
    for (int v : numbers) line += (line.empty() ? "" : ",") + std::to_string(v);
    Log::Debug(std::string_view(line));
}

}  // namespace vorn
