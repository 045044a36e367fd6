#pragma once
// A marker component whose distance the scripts set (and read back) on scene objects.
#include "engine/core/Component.h"

namespace vorn {

class MyPos : public engine::Behaviour {
public:
    float distance = 0;
};

}  // namespace vorn
