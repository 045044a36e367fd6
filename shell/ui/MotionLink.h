#pragma once
// One link of an animated or chat text: its key, the index where its phrase starts in the laid-out text, the
// phrase as it stands in that text, and the objects made for it (click areas).
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "shell/ui/KeyValue.h"

namespace vorn {

using MotionLink = KeyValue<std::string, int, std::string, std::vector<engine::Ref<engine::GameObject>>>;

}  // namespace vorn
