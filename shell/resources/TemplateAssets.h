#pragma once
// Reads the assets a list field of a component refers to straight from an object template, without making
// scene objects: the atlas and font list objects are only ever read, never shown.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/ObjectTemplate.h"

namespace vorn {

class TemplateAssets {
public:
    // The resolved assets of `field` (a list of references) of the first component of type `component` in
    // the template's tree (root first); unresolved entries and entries of another type are skipped.
    static std::vector<std::shared_ptr<engine::Asset>> ListField(const engine::ObjectTemplate& tmpl,
                                                                 std::string_view component,
                                                                 std::string_view field);

    template <typename T>
    static std::vector<std::shared_ptr<T>> List(const engine::ObjectTemplate& tmpl,
                                                std::string_view component, std::string_view field) {
        std::vector<std::shared_ptr<T>> out;
        for (auto& a : ListField(tmpl, component, field))
            if (auto t = std::dynamic_pointer_cast<T>(a)) out.push_back(std::move(t));
        return out;
    }
};

}  // namespace vorn
