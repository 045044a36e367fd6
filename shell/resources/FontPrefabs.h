#pragma once
// The font list object of the font bundle: every font the game's texts may ask for by name.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Font.h"
#include "engine/core/Component.h"

namespace vorn {

class FontPrefabs : public engine::Behaviour {
public:
    std::string typeName() const override { return "FontPrefabs"; }
    std::vector<std::shared_ptr<engine::Font>> fonts;
};

}  // namespace vorn
