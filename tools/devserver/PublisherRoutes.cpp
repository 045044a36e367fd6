/*
 * Answers GET requests of the SDK and the platform, and lends its query parser and MD5 helper to
 * the other route classes. Handle decodes the query once and then compares the path with one
 * endpoint after another. No request leaves a record for a later one: ids are random or derived
 * from the request. Refusals are JSON bodies with status 200, while an unknown path or another
 * method gives none.
 */
#include "tools/devserver/PublisherRoutes.h"

#include <chrono>
#include <random>

#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include "engine/core/Settings.h"

namespace devserver {
namespace {

using Json = nlohmann::ordered_json;

Reply JsonReply(const Json& body) { return TextReply(200, body.dump(), "application/json"); }

// The value of a hex digit in either case, or -1, which Decode uses to tell a real escape from a
// stray percent sign.
int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "a%2Bb+c" becomes "a+b c". A percent sign without two hex digits after it is kept as it stands,
// so "100%" comes through unchanged.
std::string Decode(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') out += ' ';
        else if (s[i] == '%' && i + 2 < s.size() && Hex(s[i + 1]) >= 0 && Hex(s[i + 2]) >= 0) {
            // "%4a" gives 4 * 16 + 10 = 74, the letter J.
            out += static_cast<char>(Hex(s[i + 1]) * 16 + Hex(s[i + 2]));
            // Skips the two digits; the loop's own step passes the percent sign.
            i += 2;
        } else out += s[i];
    }
    return out;
}

std::string Get(const std::map<std::string, std::string>& q, const std::string& key) {
    auto it = q.find(key);
    return it == q.end() ? std::string() : it->second;
}

long long NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string RandomHex(std::size_t n) {
    // Seeded once, at the first call; later calls go on in the same sequence.
    static std::mt19937_64 rng{std::random_device{}()};
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += digits[rng() % 16];
    return out;
}

std::string Secret(const char* key) { return engine::Settings::Current().GetString(key); }

}  // namespace

// Writes the high half of each byte first, giving 32 lower-case hex characters. Callers cut pieces
// at fixed places and parse them as hex, so length and alphabet must stay.
std::string PublisherRoutes::Md5Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr);
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < size; ++i) {
        out += digits[digest[i] >> 4];
        out += digits[digest[i] & 15];
    }
    return out;
}

// Splits before decoding, so an escaped "&" or "=" stays inside its value: "/p?a=1%262&b" gives a
// = "1&2" and an empty b. A target without "?" gives an empty map.
std::map<std::string, std::string> PublisherRoutes::Query(const std::string& target) {
    std::map<std::string, std::string> out;
    const auto q = target.find('?');
    if (q == std::string::npos) return out;
    std::string_view rest = std::string_view(target).substr(q + 1);
    while (!rest.empty()) {
        const auto amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        // Only the first "=" divides name and value; later ones belong to the value.
        const auto eq = pair.find('=');
        // Empty pieces, as between two "&" in a row, add no member.
        if (!pair.empty()) out[Decode(pair.substr(0, eq))] = eq == std::string_view::npos ? std::string() : Decode(pair.substr(eq + 1));
        if (amp == std::string_view::npos) break;
        rest = rest.substr(amp + 1);
    }
    return out;
}

std::optional<Reply> PublisherRoutes::Handle(const IncomingRequest& request, const std::string& path) {
    if (request.method != "GET") return std::nullopt;
    const auto q = Query(request.target);
    if (path == "/sdk/api/zephcfg.php") {
        if (Get(q, "client_id").empty()) return JsonReply({{"code", -1}, {"msg", "missing client_id"}});
        return JsonReply({{"its", {{"state", 0}, {"msg", ""}}},
                          {"share", {{"title", "一起来冒险"}, {"imageUrl", "https://cdn.vorn.test/share.png"}}},
                          {"pay", {{"open", 1}, {"offerId", "1450000001"}}},
                          {"version", "1.0"}});
    }
    if (path == "/sdk/api/init_info.php") {
        const std::string time = Get(q, "time");
        // The flag is the MD5 of the time text followed by the secret. An empty time is refused
        // before the comparison.
        if (time.empty() || Get(q, "flag") != Md5Hex(time + Secret("sdk.init_info_secret")))
            return JsonReply({{"code", -1}, {"msg", "flag error"}});
        return JsonReply({{"code", 0}, {"msg", "ok"}, {"serverTime", std::to_string(NowSeconds())}});
    }
    if (path == "/order/" || path == "/order") {
        if (Get(q, "gameId").empty() || Get(q, "orderId").empty())
            return JsonReply({{"code", -1}, {"msg", "missing gameId or orderId"}});
        return JsonReply({{"code", 0}, {"msg", "ok"}, {"orderId", "S" + std::to_string(NowSeconds()) + RandomHex(8)}});
    }
    if (path == "/datacf/api/push/" || path == "/datacf/api/push") {
        const std::string t = Get(q, "t"), data = Get(q, "data");
        // Here the secret comes first, then t and data, both as decoded; changing the order or
        // hashing the raw query would break the match.
        if (Get(q, "tid").empty() || Get(q, "sign") != Md5Hex(Secret("sdk.yd_push_secret") + t + data))
            return JsonReply({{"meta", {{"code", 1001}, {"msg", "sign error"}}}});
        // With exceptions off, malformed text gives a discarded value, which is no object, so it
        // gets the same answer as an array or a number.
        if (!Json::parse(data, nullptr, false).is_object()) return JsonReply({{"meta", {{"code", 1002}, {"msg", "bad data"}}}});
        return JsonReply({{"meta", {{"code", 0}, {"msg", "ok"}}}});
    }
    if (path == "/wxa/login") {
        if (Get(q, "appid").empty()) return JsonReply({{"errcode", 40013}, {"errmsg", "invalid appid"}});
        return JsonReply({{"errcode", 0}, {"code", RandomHex(32)}});
    }
    if (path == "/sns/jscode2session") {
        const std::string code = Get(q, "js_code");
        // The length is that of the codes from "/wxa/login". Codes are not remembered: the openid
        // follows from the code alone, while the session key differs at each exchange.
        if (code.size() != 32) return JsonReply({{"errcode", 40029}, {"errmsg", "invalid code"}});
        return JsonReply({{"errcode", 0}, {"openid", "o" + Md5Hex(code).substr(0, 15)}, {"session_key", RandomHex(24)}});
    }
    if (path == "/wxa/midas/pay") {
        const std::string quantity = Get(q, "buy_quantity");
        if (quantity.empty() || quantity == "0" || quantity[0] == '-')
            return JsonReply({{"errcode", 90013}, {"errmsg", "invalid buy_quantity"}});
        return JsonReply({{"errcode", 0}, {"balance", 100}, {"bill_no", RandomHex(16)}});
    }
    return std::nullopt;
}

}  // namespace devserver
