#pragma once
// Carried by an atlas object inside an atlas bundle: the atlas's sprites.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/core/Component.h"

namespace vorn {

class AtlasInfos : public engine::Behaviour {
public:
    std::string typeName() const override { return "AtlasInfos"; }
    std::vector<std::shared_ptr<engine::Sprite>> spts;
};

}  // namespace vorn
