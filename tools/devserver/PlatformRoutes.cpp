/*
 * Plays the platform's back end for form posts. Handle matches the path, parses the form and
 * compares its signature before Api picks the operation by the "do" field, and Answer signs what
 * goes back. Failures are told by "ret" in the body, while the HTTP status stays 200. Orders live
 * in one process-wide table: getOrder has to store an amount before payCallBack can confirm it,
 * and a restart forgets them.
 */
#include "tools/devserver/PlatformRoutes.h"

#include <algorithm>
#include <chrono>
#include <mutex>

#include <nlohmann/json.hpp>
#include <unicode/ucol.h>

#include "engine/core/Settings.h"
#include "tools/devserver/FormParser.h"
#include "tools/devserver/PublisherRoutes.h"

namespace devserver {
namespace {

using Json = nlohmann::ordered_json;
using Fields = std::map<std::string, std::string>;

// Read from the settings at each call, for checking requests and for signing answers alike.
std::string Key() { return engine::Settings::Current().GetString("platform_sdk.sign_key"); }

std::string Field(const Fields& f, const char* key) {
    auto it = f.find(key);
    return it == f.end() ? std::string() : it->second;
}

// The whole text must be a number: "12x" stops after two of three characters and gives the
// fallback. Empty or overflowing text makes stoll throw and ends in the fallback too.
long long ToInt(const std::string& text, long long fallback = 0) {
    try {
        std::size_t used = 0;
        const long long v = std::stoll(text, &used);
        return used == text.size() ? v : fallback;
    } catch (const std::exception&) {
        return fallback;
    }
}

// Orders issued by this server: order number -> amount.
struct Orders {
    // Guards both the amounts and the counter.
    std::mutex lock;
    std::map<std::string, long long> amounts;
    unsigned long long next = 0;
};
Orders& orders() {
    static Orders o;
    return o;
}

// Takes the orders lock itself, so a caller must not hold it: std::mutex is not recursive and the
// thread would block on itself. The counter keeps two calls within one clock tick apart.
std::string Unique(const std::string& seed) {
    std::lock_guard<std::mutex> hold(orders().lock);
    const auto now = std::chrono::system_clock::now().time_since_epoch().count();
    return PublisherRoutes::Md5Hex(seed + "|" + std::to_string(now) + "|" + std::to_string(++orders().next));
}

// A null info leaves the member out of the body. The signature covers only the four plain members,
// not info, and the empty sessionid drops out again inside Sign.
Reply Answer(int ret, const std::string& msg, const std::string& requestId, const Json& info = nullptr) {
    Json body = {{"ret", ret}, {"msg", msg}};
    if (!info.is_null()) body["info"] = info;
    body["sessionid"] = "";
    body["request_id"] = requestId;
    body["sign"] = PlatformRoutes::Sign(
        {{"ret", std::to_string(ret)}, {"msg", msg}, {"request_id", requestId}, {"sessionid", ""}}, Key());
    return TextReply(200, body.dump(), "application/json");
}

// The access token is new at each call, while the picture follows the uid: 10003 % 8 is 3, so it
// gets "3.png".
Json UserInfo(long long uid, const std::string& openid, const std::string& mobile) {
    return {{"access_token", Unique("token" + openid).substr(0, 32)},
            {"head_img_url", "https://cdn.vorn.test/head/" + std::to_string(uid % 8) + ".png"},
            {"uid", uid},
            {"openid", openid},
            {"username", "pm_" + std::to_string(uid)},
            {"nickname", "玩家" + std::to_string(uid)},
            {"appid", ToInt(engine::Settings::Current().GetString("platform_sdk.pomo_appid"))},
            {"mobile", mobile}};
}

Reply Api(const Fields& f, const std::string& rid) {
    const std::string op = Field(f, "do");
    if (op == "login" || op == "testLogin") {
        const std::string code = Field(f, "code");
        if (code.size() != 32) return Answer(0, "登录code无效", rid);
        const std::string digest = PublisherRoutes::Md5Hex(code);
        // The first six hex digits of the digest give a uid from 10000 to 99999: "00ffff" is
        // 65535, so the uid is 75535. The same code thus logs in the same player, and the openid
        // is built just as PublisherRoutes does for its code-to-session exchange.
        const long long uid = 10000 + static_cast<long long>(std::stoul(digest.substr(0, 6), nullptr, 16) % 90000);
        return Answer(1, "登录成功", rid, UserInfo(uid, "o" + digest.substr(0, 15), ""));
    }
    if (op == "getOrder") {
        if (ToInt(Field(f, "uid")) <= 0) return Answer(10001, "登录已过期，请重新登录", rid);
        const long long amt = ToInt(Field(f, "amt"));
        const std::string product = Field(f, "product_id");
        if (amt <= 0 || product.empty()) return Answer(0, "商品信息错误", rid);
        // Unique locks the table, so it has to finish before the block below takes the same lock.
        const std::string orderNo = "PM" + Unique(product).substr(0, 20);
        {
            std::lock_guard<std::mutex> hold(orders().lock);
            orders().amounts[orderNo] = amt;
        }
        // "gzh" is looked for first, so a product id holding both marks becomes w_gzh.
        const std::string payType = product.find("gzh") != std::string::npos   ? "w_gzh"
                                    : product.find("xcx") != std::string::npos ? "w_xcx"
                                                                               : "midas";
        // A missing or malformed game_fee falls back to ten units for each unit of amt: amt 6
        // gives 60.
        const long long quantity = ToInt(Field(f, "game_fee"), amt * 10);
        Json info = {{"order_no", orderNo}, {"amt", amt}, {"buy_quantity", quantity}, {"pay_type", payType}};
        if (payType == "midas")
            info["midas_pay_config"] = {{"buyQuantity", std::to_string(quantity)}, {"offerId", "1450000001"},
                                        {"env", "1"}, {"zoneId", "1"}};
        if (payType == "w_gzh")
            info["gzh_pay_config"] = {{"sessionFrom", "order=" + orderNo}, {"showMessageCard", "true"},
                                      {"sendMessageImg", "https://cdn.vorn.test/pay-card.png"},
                                      {"sendMessageTitle", "点击完成充值"}, {"sendMessagePath", "pay?order=" + orderNo}};
        if (payType == "w_xcx")
            info["xcx_pay_config"] = {{"xcxAppid", "wx0a0b0c0d0e0f1011"}, {"path", "pages/pay/index?order=" + orderNo},
                                      {"extraData", {{"order_no", orderNo}, {"amt", std::to_string(amt)}}},
                                      {"envVersion", "release"}};
        return Answer(1, "下单成功", rid, info);
    }
    if (op == "payCallBack") {
        // Held until the return, which works because Answer does not touch the orders lock without
        // a UserInfo argument.
        std::lock_guard<std::mutex> hold(orders().lock);
        auto it = orders().amounts.find(Field(f, "order_no"));
        if (it == orders().amounts.end()) return Answer(0, "订单不存在", rid);
        // The fallback -1 cannot match a stored amount, as getOrder keeps only positive ones. The
        // entry stays in the table, so a repeated callback gets the same answer.
        if (it->second != ToInt(Field(f, "amt"), -1)) return Answer(0, "订单金额不符", rid);
        return Answer(1, "充值成功", rid);
    }
    if (op == "getIosPayConfig") return Answer(1, "ok", rid, {{"ios_recharge", true}, {"ios_level", 30}});
    if (op == "getBindPhoneCode") {
        const std::string phone = Field(f, "phone");
        // The length is tested first, so phone[0] is read only when there is a first character.
        const bool ok = phone.size() == 11 && phone[0] == '1' && std::all_of(phone.begin(), phone.end(), ::isdigit);
        return ok ? Answer(1, "发送成功", rid) : Answer(0, "手机号码格式错误", rid);
    }
    // A phone shorter than four characters is refused before substr, where size() - 4 would wrap
    // around and make it throw. For a phone ending in 1234 the code must be "1234".
    if (op == "bindPhone") {
        const std::string phone = Field(f, "phone");
        // The development code is the phone's last four digits.
        if (phone.size() < 4 || Field(f, "code") != phone.substr(phone.size() - 4)) return Answer(0, "验证码错误", rid);
        return Answer(1, "绑定成功", rid,
                      {{"user_info", UserInfo(ToInt(Field(f, "uid")), Field(f, "openid"), phone)}});
    }
    if (op == "getCustomerConfig") return Answer(1, "ok", rid, {{"status", 1}});
    if (op == "getShareConfig")
        return Answer(1, "ok", rid,
                      {{"title", "一起来冒险"}, {"image_url", "https://cdn.vorn.test/share.png"},
                       {"share_ext", "from=pomo&"}, {"image_preview_url", "https://cdn.vorn.test/share-preview.png"}});
    if (op == "getSubscribeConfig")
        return Answer(1, "ok", rid,
                      {{"login", Json::array({{{"name", "登录提醒"}, {"template_id", "tmpl_login_1"}}})},
                       {"pay", Json::array({{{"name", "充值到账"}, {"template_id", "tmpl_pay_1"}}})}});
    if (op == "setSubscribeSuccessLog") return Answer(1, "ok", rid);
    return Answer(-1, "unknown do", rid);
}

}  // namespace

// Entries b=2, a=1, sign=x and an empty c with key K hash the text "a=1&b=2K": the key follows the
// last value with no separator.
std::string PlatformRoutes::Sign(const std::vector<std::pair<std::string, std::string>>& entries, const std::string& key) {
    // Holds pointers into entries, so sorting moves no strings; entries must outlive the list.
    std::vector<const std::pair<std::string, std::string>*> kept;
    for (const auto& e : entries)
        if (e.first != "sign" && !e.second.empty()) kept.push_back(&e);
    UErrorCode status = U_ZERO_ERROR;
    UCollator* coll = ucol_open("zh_CN", &status);
    // The stable sort leaves names that compare equal in the order they were sent, which matters
    // since the order changes the digest.
    std::stable_sort(kept.begin(), kept.end(), [&](const auto* a, const auto* b) {
        // Without a collator the names are ordered by bytes, and coll is not used.
        if (U_FAILURE(status)) return a->first < b->first;
        UErrorCode s = U_ZERO_ERROR;
        return ucol_strcollUTF8(coll, a->first.data(), static_cast<int32_t>(a->first.size()), b->first.data(),
                                static_cast<int32_t>(b->first.size()), &s) == UCOL_LESS;
    });
    // Closed only after the sort, whose comparison uses it.
    if (coll != nullptr) ucol_close(coll);
    std::string text;
    for (const auto* e : kept) text += (text.empty() ? "" : "&") + e->first + "=" + e->second;
    return PublisherRoutes::Md5Hex(text + key);
}

std::optional<Reply> PlatformRoutes::Handle(const IncomingRequest& request, const std::string& path) {
    const bool report = path == "/face/andUserInfo.php" || path == "/face/pgIns.php";
    // Other paths give none, so the caller can go on to other routes; from here on each request
    // gets an answer.
    if (path != kApiPath && !report) return std::nullopt;
    if (request.method != "POST") return Answer(-1, "method not allowed", "");
    std::string error;
    const auto form = ParseForm(request.contentType, request.body, &error);
    // A form that was parsed only in part, with an error text set, is refused like one that was
    // not parsed.
    if (!form || !error.empty()) return Answer(-1, "bad form", "");
    // The form is kept twice: entries holds duplicates in the order sent, for the signature, while
    // fields holds the last value of each name, for lookups.
    std::vector<std::pair<std::string, std::string>> entries;
    Fields fields;
    for (const auto& f : form->fields) {
        entries.emplace_back(f.name, f.value);
        fields[f.name] = f.value;
    }
    const std::string rid = Field(fields, "request_id");
    if (rid.empty()) return Answer(-1, "missing request_id", rid);
    // Compared before any operation runs, so a wrongly signed getOrder leaves no order behind.
    // Sign skips the "sign" entry itself, so the full list can be passed.
    if (Field(fields, "sign") != Sign(entries, Key())) return Answer(-1, "sign error", rid);
    if (report) return Field(fields, "action") == "UserInfo" ? Answer(1, "ok", rid) : Answer(-1, "unknown action", rid);
    return Api(fields, rid);
}

}  // namespace devserver
