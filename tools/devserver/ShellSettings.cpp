/*
 * Builds the settings text that leads a shell to this server. The HTTPS port goes into both the
 * name-resolution entries and the URLs, so the two agree. Nothing is written to disk here; the
 * caller gets the text.
 */
#include "tools/devserver/ShellSettings.h"

#include <fmt/format.h>

namespace devserver {
namespace {

// Puts a backslash before quotes and backslashes, so a path holding them stays one valid TOML
// string.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

std::string ShellSettingsText(const std::string& address, unsigned short httpsPort, const std::string& caFile) {
    // The host names the demo content and the shell's defaults use; all are on the server certificate.
    static const char* const kHosts[] = {"cdn", "cdn-bak", "backup", "apm", "sdk", "sdk-test", "data", "platform"};
    // Entries read host:port:address, with a comma before each but the first. A host used in a URL
    // below needs its label in kHosts to get an entry.
    std::string resolve;
    for (const char* host : kHosts)
        resolve += fmt::format("{}\"{}.vorn.test:{}:{}\"", resolve.empty() ? "" : ", ", host, httpsPort, address);
    const std::string base = fmt::format(":{}", httpsPort);
    // The arguments are numbered because the port suffix recurs. Doubled braces print single ones:
    // with port 8443, update_url ends in ":8443{0}/", leaving {0} for the shell to fill in. In
    // connect_to the address comes before the port, the reverse of resolve.
    return fmt::format(
        "# Written by vorn-devserver: `vorn-shell --settings THIS_FILE` reaches this server.\n"
        "[net.http]\n"
        "ca_file = {0}\n"
        "resolve = [{1}]\n"
        "[boot]\n"
        "update_url = \"https://cdn.vorn.test{2}{{0}}/\"\n"
        "serverlist_url = \"https://cdn.vorn.test{2}/serverlist.txt\"\n"
        "[telemetry]\n"
        "apm_base_url = \"https://apm.vorn.test{2}\"\n"
        "[sdk]\n"
        "zeph_api_host = \"https://sdk.vorn.test{2}\"\n"
        "zeph_api_host_test = \"https://sdk-test.vorn.test{2}\"\n"
        "zeph_sdk_host = \"https://sdk.vorn.test{2}\"\n"
        "zeph_sdk_host_test = \"https://sdk-test.vorn.test{2}\"\n"
        "yd_push_url = \"https://data.vorn.test{2}/datacf/api/push/\"\n"
        "zeph_marketing_host = \"https://sdk.vorn.test{2}\"\n"
        "[minigame]\n"
        "platform_url = \"https://platform.vorn.test{2}\"\n"
        "[platform_sdk]\n"
        "endpoint = \"platform.vorn.test{2}\"\n"
        "endpoint_debug = \"platform.vorn.test{2}\"\n"
        "report_host = \"data.vorn.test{2}\"\n"
        "[game_net]\n"
        "connect_to = [\"game.vorn.test:443:{3}:{4}\"]\n",
        Quoted(caFile), resolve, base, address, httpsPort);
}

}  // namespace devserver
