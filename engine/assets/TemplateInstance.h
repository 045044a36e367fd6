#pragma once
// Put on the root of every object made from a template: keeps the template, and with it every asset its
// objects refer to, alive for as long as the instance lives (even when the bundle was unloaded meanwhile).
#include <memory>

#include "engine/core/Component.h"

namespace engine {

class ObjectTemplate;

class TemplateInstance final : public Component {
public:
    std::string typeName() const override { return "TemplateInstance"; }

    const std::shared_ptr<const ObjectTemplate>& source() const { return source_; }
    void source(std::shared_ptr<const ObjectTemplate> value) { source_ = std::move(value); }

private:
    std::shared_ptr<const ObjectTemplate> source_;
};

}  // namespace engine
