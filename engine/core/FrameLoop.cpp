/*
 * Stores the current frame loop as a non-owning pointer, initially null.
 */
#include "engine/core/FrameLoop.h"

namespace engine {
namespace {
FrameLoop* g_loop = nullptr;
}  // namespace

FrameLoop* FrameLoop::current() { return g_loop; }
void FrameLoop::SetCurrent(FrameLoop* loop) { g_loop = loop; }

}  // namespace engine
