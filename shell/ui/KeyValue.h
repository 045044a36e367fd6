#pragma once
// A generic record of four public fields. The text links keep one per link: the link key, the index where
// the link phrase starts in the laid-out text, the phrase, and the objects made for it.
#include <utility>

namespace vorn {

template <typename K, typename C, typename Co, typename V>
class KeyValue {
public:
    KeyValue() = default;
    KeyValue(K key_, C center_, Co contan_, V value_)
        : key(std::move(key_)), center(std::move(center_)), contan(std::move(contan_)), value(std::move(value_)) {}

    K key{};
    C center{};
    Co contan{};
    V value{};
};

}  // namespace vorn
