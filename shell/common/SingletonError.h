#pragma once
// The error of the single-instance component bases when a second instance is made.
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "engine/core/ComponentRegistry.h"

namespace vorn {

template <typename T>
[[noreturn]] void ThrowSecondSingletonInstance() {
    // The registered component name, as the log and the scripts know the type; the C++ name otherwise.
    std::string name = typeid(T).name();
    for (const auto& n : engine::ComponentRegistry::Names()) {
        const auto* info = engine::ComponentRegistry::Find(n);
        if (info && info->type == typeid(T)) name = info->name;
    }
    throw std::logic_error("Cannot have two instances of a SingletonComponent : " + name + ".");
}

}  // namespace vorn
