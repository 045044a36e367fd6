/*
 * Each Update adds one to frameCnt, and the second one from zero asks the engine to destroy the
 * component.
 */
#include "shell/platform/CheckFrame.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"

VORN_COMPONENT(vorn::CheckFrame, engine::Field("frameCnt", &vorn::CheckFrame::frameCnt))

namespace vorn {

void CheckFrame::Update() {
    frameCnt += 1;
    if (frameCnt == 2) engine::Object::Destroy(this);
}

}  // namespace vorn
