#pragma once
// The profiling overlay: figures a developer build shows on screen. The Lua host writes the Lua heap into
// it every frame when the host's object carries one.
#include "engine/core/Component.h"

namespace vorn {

class ProfilerOverlay : public engine::Behaviour {
public:
    // Lua heap in whole megabytes.
    int luaMemory = 0;
};

}  // namespace vorn
