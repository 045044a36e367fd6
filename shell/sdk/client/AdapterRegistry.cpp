/*
 * Keeps one map from full class name to adapter entry, with a mutex held during each operation on
 * it. Registering a name again replaces its entry.
 */
#include "shell/sdk/client/AdapterRegistry.h"

#include <mutex>

namespace ZephSDK {
namespace {
struct Table {
    std::mutex lock;  // registrations run from static initialisers
    std::map<std::string, AdapterRegistry::Entry, std::less<>> entries;
};
// Being built on first use, the table is ready for static initialisers of other source files,
// whatever order they run in.
Table& table() {
    static Table t;
    return t;
}
}  // namespace

void AdapterRegistry::Register(std::string fullName, Entry entry) {
    std::lock_guard<std::mutex> guard(table().lock);
    table().entries[std::move(fullName)] = std::move(entry);
}

const AdapterRegistry::Entry* AdapterRegistry::Find(std::string_view fullName) {
    std::lock_guard<std::mutex> guard(table().lock);
    auto it = table().entries.find(fullName);
    // The pointer outlives the lock: map entries do not move when others are added, so it stays
    // valid until this name is unregistered.
    return it == table().entries.end() ? nullptr : &it->second;
}

void AdapterRegistry::Unregister(std::string_view fullName) {
    std::lock_guard<std::mutex> guard(table().lock);
    auto it = table().entries.find(fullName);
    if (it != table().entries.end()) table().entries.erase(it);
}

}  // namespace ZephSDK
