#include "engine/io/WebRequestWatch.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct Listeners {
    std::vector<std::pair<std::uint64_t, WebRequestListener>> entries;
    std::uint64_t nextId = 1;
};

// Never destroyed: requests owned by other statics end during exit, after this file's statics could be
// gone, and still notify.
Listeners& All() {
    static Listeners* const listeners = new Listeners;
    return *listeners;
}

void Remove(std::uint64_t id) {
    if (id == 0) return;
    auto& entries = All().entries;
    entries.erase(std::remove_if(entries.begin(), entries.end(), [id](const auto& e) { return e.first == id; }),
                  entries.end());
}

}  // namespace

WebRequestWatch::WebRequestWatch(WebRequestListener listener) : id_(All().nextId++) {
    All().entries.emplace_back(id_, std::move(listener));
}

WebRequestWatch& WebRequestWatch::operator=(WebRequestWatch&& other) noexcept {
    if (this != &other) {
        Remove(id_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

WebRequestWatch::~WebRequestWatch() { Remove(id_); }

void WebRequestWatch::Notify(const WebRequest& request, WebRequestPhase phase) {
    // A copy: a listener that ends its own watch must not pull the list from under the loop.
    const auto entries = All().entries;
    for (const auto& [id, listener] : entries) listener(request, phase);
}

}  // namespace engine
