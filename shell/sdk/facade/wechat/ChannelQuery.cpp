/*
 * Turns a launch query into global data entries and decides whether they may be used. Read
 * collects channel ids, media source and click id under their alias keys, then checks the game and
 * project ids against the sign, once with the plain keys and once with the osId suffix. One suffix
 * whose signature holds accepts the query; attribution without one clears the entries. Entries
 * keep their order, and the last one for a key wins.
 */
#include "shell/sdk/facade/wechat/ChannelQuery.h"

#include <array>
#include <initializer_list>

#include "engine/text/Str.h"
#include "shell/sdk/core/ZephCaseMap.h"
#include "shell/sdk/core/ZephMd5.h"

namespace ZephSDK {
namespace {

using engine::Str;

// The key order is the priority, and an empty value does not hide a later alias. With suffix "1"
// the key "g" is looked up as "g1".
template <typename Keys>
std::string FirstOf(const ZephParam& q, const Keys& keys, std::string_view suffix = {}) {
    for (std::string_view k : keys) {
        const ZephText v = q.get(std::string(k) + std::string(suffix));
        if (v && !v->empty()) return *v;
    }
    return {};
}

constexpr std::array<std::string_view, 7> kCodeKeys = {"cao", "CAO", "caoid", "caoinfo", "ydchannel", "ydchl", "yd"};
constexpr std::array<std::string_view, 3> kCidKeys = {"c", "C", "cid"};
constexpr std::array<std::string_view, 3> kAidKeys = {"a", "A", "aid"};
constexpr std::array<std::string_view, 3> kOidKeys = {"o", "O", "oid"};
constexpr std::array<std::string_view, 2> kMediaKeys = {"media_source", "mediasource"};
constexpr std::array<std::string_view, 6> kGidKeys = {"g", "zephgid", "gameid", "gameId", "game_id", "gid"};
constexpr std::array<std::string_view, 6> kTagKeys = {"t", "zephgtag", "gametag", "gameTag", "game_tag", "gtag"};
constexpr std::array<std::string_view, 4> kProjectKeys = {"j", "projectid", "projectId", "project_id"};
constexpr std::array<std::string_view, 2> kSignKeys = {"s", "sign"};

struct SuffixCheck {
    bool present = false;  // gid or project id named
    bool ok = false;
    std::string gid, projectId;
};

SuffixCheck Check(const ZephParam& q, std::string_view suffix, std::vector<std::string>& logs) {
    SuffixCheck r;
    r.gid = FirstOf(q, kGidKeys, suffix);
    const std::string gtag = FirstOf(q, kTagKeys, suffix);
    r.projectId = FirstOf(q, kProjectKeys, suffix);
    const std::string sign = FirstOf(q, kSignKeys, suffix);
    // Nothing is named under this suffix: present stays false, so it neither refuses the query nor
    // vouches for it.
    if (r.gid.empty() && r.projectId.empty()) return r;
    r.present = true;
    // gid and tag count only as a pair; a project id may come without either.
    if (r.gid.empty() != gtag.empty()) {
        logs.push_back("zephgid or zephgtag is empty: " + r.gid + ", " + gtag);
        return r;
    }
    r.ok = !sign.empty() && ChannelQuery::SignMatches(r.gid, gtag, r.projectId, sign);
    return r;
}

}  // namespace

std::string ChannelAttribution::Value(std::string_view key) const {
    for (auto it = globals.rbegin(); it != globals.rend(); ++it)
        if (CaseFold::Equals(it->first, key)) return it->second;
    return {};
}

// Another source, an empty one included, falls back to "gdt_vid".
std::string_view ChannelQuery::ClickIdKey(std::string_view mediaSource) {
    const std::string m = Str::ToLowerInvariant(mediaSource);
    if (m == "jrtt" || m == "toutiao" || m == "tt") return "clue_token";
    if (m == "ks" || m == "kuaishou") return "callback";
    return "gdt_vid";
}

bool ChannelQuery::SignMatches(std::string_view gid, std::string_view gtag, std::string_view projectId,
                               std::string_view sign) {
    // gid "a", gtag "b" and project id "c" hash "abc" to 900150983cd24fb0d6963f7d28e17f72, so the
    // short sign is "90017f72".
    const std::string h = Md5Hex(std::string(gid) + std::string(gtag) + std::string(projectId));
    if (h.size() != 32) return false;
    const std::string s = Str::ToLowerInvariant(sign);
    return s == h.substr(0, 4) + h.substr(28, 4) || s == h;
}

std::vector<std::pair<std::string, std::string>> ChannelQuery::ChannelCode(std::string_view code) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const std::string& part : Str::Split(code, '_', engine::SplitOptions::RemoveEmptyEntries)) {
        // Setting bit 0x20 turns C, A and O into lower case: "C12__a7_x9" gives cid 12 and aid 7,
        // with the empty part dropped by the split and x ignored.
        const char first = static_cast<char>(part[0] | 0x20);
        const std::string value = part.substr(1);
        if (value.empty()) continue;
        if (first == 'c') out.emplace_back("cid", value);
        else if (first == 'a') out.emplace_back("aid", value);
        else if (first == 'o') out.emplace_back("oid", value);
    }
    return out;
}

ZephParam ChannelQuery::QueryOf(const ZephParam& launchOptions) {
    const std::string raw = launchOptions.get("queryRaw").value_or("");
    ZephParam q;
    if (Str::Trim(raw).starts_with("{")) {
        try {
            q.fromJson(raw);
        } catch (const std::exception&) {
            // A record whose query is not a JSON object (a damaged store): no query.
            return ZephParam();
        }
    }
    // GetRealCAO walks the whole dictionary, so this key must not pass for a link entry.
    q.remove(ZephParam::KEY_RESULT);
    return q;
}

ChannelAttribution ChannelQuery::Read(const ZephParam& query, std::string_view mediaSource, std::string_view osId) {
    ChannelAttribution r;
    auto& g = r.globals;
    const std::string code = FirstOf(query, kCodeKeys);
    for (auto& kv : ChannelCode(code)) g.push_back(std::move(kv));
    // The single keys come after the code because the last entry for a key wins: code "c1_a2" with
    // cid=9 ends as cid 9, aid 2.
    for (const auto& [key, keys] : {std::pair{"cid", &kCidKeys}, {"aid", &kAidKeys}, {"oid", &kOidKeys}}) {
        const std::string v = FirstOf(query, *keys);
        if (!v.empty()) g.emplace_back(key, v);
    }
    std::string media = FirstOf(query, kMediaKeys);
    if (!media.empty()) g.emplace_back("mediaSource", media);
    else media = std::string(mediaSource);
    const std::string clickId = FirstOf(query, std::array{ClickIdKey(media)});
    if (!clickId.empty()) g.emplace_back("rawlog2", clickId);

    bool idsPresent = false;
    // Without a known system the per-system values cannot be told apart, so only the plain keys count.
    std::vector<std::string_view> suffixes{std::string_view()};
    if (!osId.empty()) suffixes.push_back(osId);
    for (std::string_view suffix : suffixes) {
        const SuffixCheck c = Check(query, suffix, r.logLines);
        idsPresent = idsPresent || c.present;
        if (!c.ok) continue;
        r.signatureOk = true;
        if (!c.gid.empty()) g.emplace_back("zephgid", c.gid);
        if (!c.projectId.empty()) g.emplace_back("projectId", c.projectId);
    }
    // Ids without a valid signature count as attribution as well. {"cid":"9"} alone is refused and
    // cleared, while a query with none of the known keys is accepted with no entries.
    r.carriesAttribution = !g.empty() || idsPresent;
    if (!r.accepted()) g.clear();
    return r;
}

}  // namespace ZephSDK
