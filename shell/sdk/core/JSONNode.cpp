/*
 * Reads scalars, elements and members out of a JSON tree that the handle points into but does not
 * own, so the tree must outlive it. Conversions do not fail: a node of an unsuitable kind, or none
 * at all, gives an empty text, zero, false or an absent node. The integer view is built on the
 * float view, which makes strings and booleans readable as integers too.
 */
#include "shell/sdk/core/JSONNode.h"

#include <cmath>
#include <limits>

#include "shell/sdk/core/ZephNumberText.h"

namespace ZephSDK {

std::string JSONNode::Value() const {
    if (j_ == nullptr) return {};
    switch (j_->type()) {
        case Json::value_t::string: return j_->get_ref<const std::string&>();
        // Integer literals keep their exact digits; everything else reads as the float it holds.
        case Json::value_t::number_integer: return std::to_string(j_->get<std::int64_t>());
        // The parser stores non-negative integers as unsigned, so a plain 5 lands here, and digits
        // above the signed 64-bit range are kept too.
        case Json::value_t::number_unsigned: return std::to_string(j_->get<std::uint64_t>());
        case Json::value_t::number_float: return NumberText::FormatDouble(j_->get<double>());
        case Json::value_t::boolean: return j_->get<bool>() ? "True" : "False";
        default: return {};
    }
}

double JSONNode::AsDouble() const {
    if (j_ == nullptr) return 0.0;
    if (j_->is_number()) return j_->get<double>();
    if (j_->is_boolean()) return j_->get<bool>() ? 1.0 : 0.0;
    if (j_->is_string()) {
        double v = 0;
        return NumberText::ParseDouble(j_->get_ref<const std::string&>(), v) ? v : 0.0;
    }
    return 0.0;
}

std::int32_t JSONNode::AsInt() const {
    double d = AsDouble();
    if (std::isnan(d)) return 0;
    d = std::trunc(d);
    // Both limits are tested before the cast, since casting an out-of-range double to an integer
    // is undefined. 2.9 gives 2, -2.9 gives -2 and 3e9 gives 2147483647.
    if (d >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
    if (d <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(d);
}

bool JSONNode::AsBool() const {
    if (j_ == nullptr) return false;
    if (j_->is_boolean()) return j_->get<bool>();
    if (j_->is_number()) return j_->get<double>() != 0.0;
    if (j_->is_string()) {
        const auto& s = j_->get_ref<const std::string&>();
        if (s == "1") return true;
        if (s.size() != 4) return false;
        // Setting bit 0x20 folds ASCII capitals to small letters, so "TRUE" matches; the size test
        // above keeps the four indexes in range.
        return (s[0] | 0x20) == 't' && (s[1] | 0x20) == 'r' && (s[2] | 0x20) == 'u' && (s[3] | 0x20) == 'e';
    }
    return false;
}

std::size_t JSONNode::Count() const {
    if (j_ == nullptr || !(j_->is_object() || j_->is_array())) return 0;
    return j_->size();
}

JSONNode JSONNode::operator[](std::size_t index) const {
    // The library does not check the index on a const array, so the range test has to come first.
    if (!IsArray() || index >= j_->size()) return {};
    return JSONNode((*j_)[index]);
}

JSONNode JSONNode::operator[](std::string_view key) const {
    if (!IsObject()) return {};
    auto it = j_->find(key);
    if (it == j_->end()) return {};
    return JSONNode(*it);
}

std::string JSONNode::ToString() const {
    if (j_ == nullptr) return "null";
    // Text put in by callers may not be UTF-8; replace bad bytes rather than fail the whole document.
    return j_->dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool JSONNode::operator==(const JSONNode& other) const {
    // Settles every case with an absent side, so both pointers below can be dereferenced.
    if (IsNull() || other.IsNull()) return IsNull() && other.IsNull();
    return *j_ == *other.j_;
}

}  // namespace ZephSDK
