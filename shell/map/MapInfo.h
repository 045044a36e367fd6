#pragma once
// The marker every map scene carries: which map it is, its level and its type, read by the scripts.
#include "engine/core/Component.h"

namespace vorn {

class MapInfo : public engine::Behaviour {
public:
    int MapId = 0;
    int MapLevel = 0;
    int MapType = 1;
};

}  // namespace vorn
