#pragma once
// A list of listeners called in order (the UI's onClick, onValueChanged). AddListener returns an id for
// RemoveListener; a listener added or removed during Invoke takes effect from the next Invoke.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <typename... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;
    using Id = std::uint64_t;

    Id AddListener(Listener fn) {
        const Id id = nextId_++;
        listeners_.emplace_back(id, std::move(fn));
        return id;
    }
    void RemoveListener(Id id) { std::erase_if(listeners_, [id](const auto& l) { return l.first == id; }); }
    void RemoveAllListeners() { listeners_.clear(); }
    int GetPersistentEventCount() const { return 0; }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    void Invoke(Args... args) const {
        const auto snapshot = listeners_;
        for (const auto& [id, fn] : snapshot)
            if (fn) fn(args...);
    }

private:
    std::vector<std::pair<Id, Listener>> listeners_;
    Id nextId_ = 1;
};

}  // namespace engine
