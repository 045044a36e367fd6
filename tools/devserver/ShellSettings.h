#pragma once
// The vorn-shell settings file that points a shell at this devserver: its CA, every test host name on the
// HTTPS port, the CDN and server-list addresses, the collector, the publisher and platform back ends and
// the game server. Written next to the ports file ("shell-settings.toml"), so a restarted server on
// another port needs no repacking: `vorn-shell --settings STATE_DIR/shell-settings.toml`.
#include <string>

namespace devserver {

std::string ShellSettingsText(const std::string& address, unsigned short httpsPort, const std::string& caFile);

}  // namespace devserver
