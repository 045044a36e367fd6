#pragma once
// How many scene objects, components and other engine objects have died so far. A holder of many handles
// that saw the same count before knows that none of them died since, without asking each.
#include <cstdint>

namespace engine::DeathCount {

std::uint64_t Value();
void Bump();

}  // namespace engine::DeathCount
