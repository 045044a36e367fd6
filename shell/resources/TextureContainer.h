#pragma once
// A list of textures shipped inside a bundle for the scripts to read.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/core/Component.h"

namespace vorn {

class TextureContainer : public engine::Behaviour {
public:
    std::string typeName() const override { return "TextureContainer"; }
    std::vector<std::shared_ptr<engine::Texture2D>> Textures;
};

}  // namespace vorn
