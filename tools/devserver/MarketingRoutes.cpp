/*
 * Turns an ad click in a request's query into made-up channel ids. The player id and the click are
 * hashed together, and the ids are cut from that digest, so nothing is stored and a repeated
 * request gets the same answer.
 */
#include "tools/devserver/MarketingRoutes.h"

#include <nlohmann/json.hpp>

#include "tools/devserver/PublisherRoutes.h"

namespace devserver {
namespace {

using Json = nlohmann::ordered_json;

std::string Get(const std::map<std::string, std::string>& q, const char* key) {
    auto it = q.find(key);
    return it == q.end() ? std::string() : it->second;
}

// Ids the service would have recorded for an ad click: stable for the same click.
std::string IdFrom(const std::string& digest, std::size_t at) {
    // Four hex digits are folded into 1000 to 9999: "ffff" is 65535, 65535 % 9000 is 2535, so the
    // id is 3535.
    return std::to_string(1000 + std::stoul(digest.substr(at, 4), nullptr, 16) % 9000);
}

}  // namespace

std::optional<Reply> MarketingRoutes::Handle(const IncomingRequest& request, const std::string& path) {
    if (path != kChannelInfoPath) return std::nullopt;
    const auto reply = [](const Json& body) { return TextReply(200, body.dump(), "application/json"); };
    if (request.method != "GET") return reply({{"code", -1}, {"msg", "method not allowed"}});
    const auto q = PublisherRoutes::Query(request.target);
    if (Get(q, "zephgid").empty() || Get(q, "did").empty())
        return reply({{"code", -1}, {"msg", "missing zephgid or did"}});
    std::string click;
    // The first non-empty value wins, so gdt_vid goes before clue_token and callback.
    for (const char* key : {"gdt_vid", "clue_token", "callback"})
        if (click.empty()) click = Get(q, key);
    if (click.empty()) return reply({{"code", 0}, {"msg", "no channel for this player"}, {"data", Json::object()}});
    // The did must be present but does not enter the digest.
    const std::string d = PublisherRoutes::Md5Hex(Get(q, "zephgid") + "|" + click);
    return reply({{"code", 1},
                  {"msg", "ok"},
                  {"data",
                   {{"cid", IdFrom(d, 0)},
                    {"aid", IdFrom(d, 4)},
                    {"oid", IdFrom(d, 8)},
                    {"share_query", "ch=" + IdFrom(d, 0)}}}});
}

}  // namespace devserver
