#pragma once
// A UI control's event as scripts hold it (`button.onClick:AddListener(f)`): it names the event through
// its owner's weak handle, so an event kept after its control died raises instead of touching freed memory.
#include <stdexcept>

#include "engine/core/Object.h"
#include "engine/ui/Event.h"

namespace vorn {

template <class... A>
struct ScriptEvent {
    engine::Ref<engine::Object> owner;
    engine::Event<A...>* (*resolve)(engine::Object*) = nullptr;

    engine::Event<A...>& Get() const {
        engine::Object* o = owner.get();
        if (o == nullptr || resolve == nullptr) throw std::runtime_error("the event's object has been destroyed");
        return *resolve(o);
    }
};

// The event `Member` of `owner`: EventOf<&Button::onClick>(button).
template <auto Member, class Owner>
auto EventOf(Owner& owner) {
    using E = std::remove_reference_t<decltype(owner.*Member)>;
    return [&]<class... A>(engine::Event<A...>*) {
        return ScriptEvent<A...>{engine::Ref<engine::Object>(&owner),
                                 [](engine::Object* o) { return &(static_cast<Owner*>(o)->*Member); }};
    }(static_cast<E*>(nullptr));
}

}  // namespace vorn
