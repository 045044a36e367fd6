#pragma once
// Sorting by several keys of the elements: "level" ascending, "!level" descending, "#name" by the Chinese
// collation ignoring symbols, "pos.x" a member of a member. Elements are read through a getter, so the
// same order serves C++ records and script tables.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vorn {

// What a key reads from an element: nothing (compares equal), a boolean, an integer, a number or a text.
using SortValue = std::variant<std::monostate, bool, std::int64_t, double, std::string>;

struct SortKey {
    std::string field;   // the element's field
    std::string member;  // "" or the field's member (after the first ".")
    bool descending = false;
    bool culture = false;  // texts in the "zh-cn" collation ignoring symbols, else ordinal
};

class SortUtil {
public:
    static std::vector<SortKey> ParseKeys(const std::vector<std::string>& args);
    // Negative, zero or positive for one key: false before true, numbers by value, texts ordinal or by
    // culture; values of different or other kinds compare equal.
    static int Compare(const SortValue& a, const SortValue& b, const SortKey& key);

    // Sorts `list` in place by the keys in order (the first non-zero comparison decides; equal elements keep
    // their order). `get(element, key)` reads a key; `absent(element)` tells an element that is not there
    // (such elements compare equal to everything).
    template <typename T, typename Get, typename Absent>
    static std::vector<T>& Sort(std::vector<T>& list, const std::vector<std::string>& args, Get get, Absent absent) {
        return Sort(list, ParseKeys(args), get, absent);
    }
    // The same with the keys parsed already; `get` receives references into `keys`.
    template <typename T, typename Get, typename Absent>
    static std::vector<T>& Sort(std::vector<T>& list, const std::vector<SortKey>& keys, Get get, Absent absent);

    // Sifts a min-heap and moves the root behind it each round: the array ends in descending order.
    static std::vector<int>& HeapSort(std::vector<int>& arr);
    // Sorts 100 random numbers and logs them.
    static void TestHeap();
};

template <typename T, typename Get, typename Absent>
std::vector<T>& SortUtil::Sort(std::vector<T>& list, const std::vector<SortKey>& keys, Get get, Absent absent) {
    if (list.empty() || keys.empty()) return list;
    std::stable_sort(list.begin(), list.end(), [&](const T& a, const T& b) {
        if (absent(a) || absent(b)) return false;
        for (const SortKey& key : keys) {
            if (const int c = Compare(get(a, key), get(b, key), key); c != 0) return c < 0;
        }
        return false;
    });
    return list;
}

}  // namespace vorn
