/*
 * Turns a parsed JSON tree into engine asset values and collects the other bundles that its
 * references name. The public Convert starts the recursion at depth 0; the private one handles a
 * single node and calls itself for array items and object members. The first failure ends the
 * walk, with its reason in the caller's string and false passed up through the levels. Names stay
 * in the dependency set between conversions, so one reader can gather them over several files.
 */
#include "tools/pack/JsonAssetReader.h"

#include <cstdint>

#include "engine/io/SafePath.h"

namespace vorn::pack {

// The match is case-sensitive: "ui" becomes "ui.ab" and "ui.ab" stays. The size test must come
// first, since size() - 3 would wrap around for a shorter name.
std::string JsonAssetReader::BundleFileName(std::string name) {
    if (name.size() < 3 || name.compare(name.size() - 3, 3, ".ab") != 0) name += ".ab";
    return name;
}

bool JsonAssetReader::Convert(const nlohmann::json& json, engine::AssetValue& out, std::string* error) {
    return Convert(json, out, error, 0);
}

bool JsonAssetReader::Convert(const nlohmann::json& json, engine::AssetValue& out, std::string* error, int depth) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    // A value at depth kMaxDepth still passes and one level deeper fails, which also bounds the
    // recursion.
    if (depth > engine::AssetValue::kMaxDepth) return fail("JSON nested too deeply");
    switch (json.type()) {
        case nlohmann::json::value_t::null: out = engine::AssetValue(); return true;
        case nlohmann::json::value_t::boolean: out = engine::AssetValue(json.get<bool>()); return true;
        case nlohmann::json::value_t::number_integer:
            out = engine::AssetValue(json.get<std::int64_t>());
            return true;
        case nlohmann::json::value_t::number_unsigned: {
            const auto u = json.get<std::uint64_t>();
            // nlohmann's parser gives non-negative integers the unsigned type, so a plain 5
            // arrives here too. 9223372036854775807 still fits, while 9223372036854775808 is
            // refused because the cast could not hold it.
            if (u > static_cast<std::uint64_t>(INT64_MAX)) return fail("integer out of range");
            out = engine::AssetValue(static_cast<std::int64_t>(u));
            return true;
        }
        case nlohmann::json::value_t::number_float: out = engine::AssetValue(json.get<double>()); return true;
        case nlohmann::json::value_t::string: out = engine::AssetValue(json.get<std::string>()); return true;
        case nlohmann::json::value_t::array: {
            out = engine::AssetValue::MakeArray();
            for (const auto& item : json) {
                engine::AssetValue v;
                if (!Convert(item, v, error, depth + 1)) return false;
                out.Push(std::move(v));
            }
            return true;
        }
        case nlohmann::json::value_t::object: {
            // Presence is tested before each lookup because operator[] on a const object must not
            // be given a missing key.
            if (json.contains("$asset")) {
                engine::AssetRef ref;
                if (!json["$asset"].is_string()) return fail("$asset must be a name");
                ref.name = json["$asset"].get<std::string>();
                if (json.contains("$type")) {
                    if (!json["$type"].is_string()) return fail("$type must be a type name");
                    auto type = engine::AssetTypeFromName(json["$type"].get<std::string>());
                    if (!type) return fail("unknown asset type " + json["$type"].get<std::string>());
                    ref.type = *type;
                }
                if (json.contains("$bundle")) {
                    if (!json["$bundle"].is_string()) return fail("$bundle must be a bundle name");
                    std::string bundle = BundleFileName(json["$bundle"].get<std::string>());
                    if (!engine::SafePath::IsSafeRelative(bundle)) return fail("unsafe bundle name " + bundle);
                    // The comparison uses the completed name, so bundleName_ has to carry its
                    // ".ab" for a reference to the own bundle to be recognised. The insert copies
                    // the name before the move empties it.
                    if (bundle != bundleName_) {
                        dependencies_.insert(bundle);
                        ref.bundle = std::move(bundle);
                    }
                }
                out = engine::AssetValue(std::move(ref));
                return true;
            }
            out = engine::AssetValue::MakeMap();
            for (const auto& [key, item] : json.items()) {
                engine::AssetValue v;
                if (!Convert(item, v, error, depth + 1)) return false;
                out.Set(key, std::move(v));
            }
            return true;
        }
        default: return fail("unsupported JSON value");
    }
}

}  // namespace vorn::pack
