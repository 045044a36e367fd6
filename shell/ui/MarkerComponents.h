#pragma once
// Components that object templates and editor tools name but that do nothing in the running game: the
// camera depth-texture switch, the static-batching marker, and the editor's outline of raycast targets
// (drawn only in the editor, which this program has not).
#include "engine/core/Component.h"

namespace vorn {

class EnableDepthTexture : public engine::Component {};
class StaticBatching : public engine::Component {};
class DebugUILine : public engine::Component {};

}  // namespace vorn
