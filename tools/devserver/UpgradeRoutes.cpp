/*
 * Picks the handler for a connection upgrade: the earliest added route that offers the transport
 * and matches host and path wins.
 */
#include "tools/devserver/UpgradeRoutes.h"

#include "tools/devserver/Glob.h"

namespace devserver {

const UpgradeRoute* UpgradeRoutes::Find(std::string_view host, std::string_view path, bool tls) const {
    for (const auto& r : routes_) {
        if (tls ? !r.tls : !r.plain) continue;
        if (GlobMatch(r.host, host, true) && GlobMatch(r.path, path)) return &r;
    }
    return nullptr;
}

}  // namespace devserver
