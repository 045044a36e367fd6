// The platform SDK's request maps, signature, forms, request ids, answer checks and share query merge,
// without a server. Signatures are checked against digests computed outside the code under test
// (`printf '%s' TEXT | md5sum`).
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "engine/core/Settings.h"
#include "shell/minigame_sdk/GameSdkCommon.h"
#include "shell/minigame_sdk/GameSdkConfig.h"
#include "shell/minigame_sdk/GameSdkDockingConfig.h"
#include "shell/minigame_sdk/GameSdkRecords.h"
#include "shell/minigame_sdk/GameSdkResponse.h"
#include "shell/minigame_sdk/GameSdkWechat.h"

namespace JX_GAME_SDK {
namespace {

// Every test runs with the signing key set to "k3y", and TearDown resets the settings so that
// endpoints or keys set by one test don't carry over to the next. The request tests mostly work
// one way: fill the docking config singleton, build a parameter object, call ToDictionary and look
// up single keys. The login, launch query and share data live in that singleton and not in the
// parameter objects, so they have to be stored before ToDictionary is called.
class GameSdkCore : public ::testing::Test {
protected:
    // The fixed digests below were computed over texts that end in this key, for example
    // "...uid=42k3y". With another key every expected signature has to be computed again.
    void SetUp() override { engine::Settings::Current().Set("platform_sdk.sign_key", std::string("k3y")); }
    void TearDown() override { engine::Settings::ResetToDefaults(); }

    // Entries are put in the order they are written, which matters to the form test because it
    // compares the whole encoded text.
    static GameSdkDictionary Dict(std::initializer_list<std::pair<const char*, const char*>> entries) {
        GameSdkDictionary d;
        for (const auto& [k, v] : entries) d.Put(k, v);
        return d;
    }
    // A missing key comes back as "<absent>" so that it can't be mistaken for a key with an empty
    // value. The data report test expects "" for "do", while the launch query test expects
    // "<absent>" for "referrerInfo".
    static std::string Value(const GameSdkDictionary& d, const char* key) {
        const std::string* v = d.Find(key);
        return v ? *v : "<absent>";
    }
    // Keys come back in the dictionary's own order, so comparing the list checks their sequence as
    // well as their presence.
    static std::vector<std::string> Keys(const GameSdkDictionary& d) {
        std::vector<std::string> keys;
        for (const auto& e : d.entries()) keys.push_back(e.first);
        return keys;
    }
};

TEST_F(GameSdkCore, SignatureSortsByCultureSkipsSignAndEmptyValuesAndAppendsTheKey) {
    // The entries are shuffled on purpose. "share_ext" and "shareTicket" tell the two orders
    // apart: "_" is 0x5F and "T" is 0x54, so a byte sort puts shareTicket first and a culture sort
    // puts share_ext first. The value "a=1" enters the signed text as it is, without
    // percent-encoding.
    const GameSdkDictionary d = Dict({{"uid", "42"}, {"sign", "zzz"}, {"share_ext", "a=1"}, {"empty", ""},
                                      {"do", "getOrder"}, {"shareTicket", "t"}, {"role_name", "角色7"}, {"Amt", "5"}});
    // Amt=5&do=getOrder&role_name=角色7&share_ext=a=1&shareTicket=t&uid=42k3y ("_" before letters, case second).
    EXPECT_EQ(GameSdkCommon::buildSign(d), "b9e31e8f958787546726c33e58d0b1d3");
    // Byte order would put shareTicket first: c466f08463c62b99e8a06e9de74486f0.
    EXPECT_NE(GameSdkCommon::buildSign(d), "c466f08463c62b99e8a06e9de74486f0");
    // The platform's answer signature: msg=ok&request_id=r-1&ret=1k3y (openssl md5).
    EXPECT_EQ(GameSdkResponseReader::SignOf(1, "ok", "r-1", ""), "dcc347aa8bdf57772b1d25e39fe20d43");
}

TEST_F(GameSdkCore, FormKeepsEveryEntryInOrderEncoded) {
    const GameSdkDictionary d = Dict({{"do", "login"}, {"model", ""}, {"role_name", "角色 7&x=1"}});
    // Unlike the signature, the form keeps an empty value as "model=". A space becomes "+", and
    // "&" and "=" inside a value become %26 and %3D, since left raw they would split role_name
    // into a second pair "x=1".
    EXPECT_EQ(GameSdkCommon::convertDic2Form(d), "do=login&model=&role_name=%E8%A7%92%E8%89%B2+7%26x%3D1");
}

TEST_F(GameSdkCore, RequestIdsAreFreshVersionFourGuids) {
    // The third group must begin with 4, the version, and the fourth with 8, 9, a or b, the
    // variant. Upper-case digits don't match.
    const std::regex guid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string id = GameSdkCommon::GenerateRequestId();
        ASSERT_TRUE(std::regex_match(id, guid)) << id;
        seen.insert(id);
    }
    // The set drops duplicates, so 200 entries after 200 rounds means that no id came twice.
    EXPECT_EQ(seen.size(), 200u);
}

TEST_F(GameSdkCore, RequestMapOrderAndDeviceFacts) {
    GameSdkDockingConfig& dc = GameSdkDockingConfig::getSingleInstance();
    dc.setWxAppId("wxapp");
    dc.setPlatform("ios");
    dc.setDeviceBrand("vorn");
    dc.GameSdkLoginResponseInfo_->uid = 77;
    dc.GameSdkLoginResponseInfo_->appid = 10086;
    GameSdkPayCallbackParam p;
    p.amt = 6;
    p.order_no = "PM1";
    const GameSdkDictionary d = p.ToDictionary();
    // The request's own fields come first, then "do" and "request_id", then the shared
    // configuration and device facts, with agent_id and site_id at the end. Both spellings of the
    // device brand are expected. A field added to the shared part has to be added here at its
    // exact place.
    const std::vector<std::string> expected{
        "amt", "order_no", "do", "request_id", "config_id", "platform", "os", "model", "device_brand", "devicebrand",
        "app_version", "access_token", "system_version", "username", "openid", "mtype", "uuid", "imei", "sdk_version",
        "sdk_version_code", "appid", "launchScene", "uid", "agent_id", "site_id"};
    EXPECT_EQ(Keys(d), expected);
    EXPECT_EQ(Value(d, "do"), "payCallBack");
    // The map must carry the id held by the parameter object, because an answer is later checked
    // against the id of its request.
    EXPECT_EQ(Value(d, "request_id"), p.request_id);
    // 32 hex digits (8+4+4+4+12) and 4 dashes.
    EXPECT_EQ(p.request_id.size(), 36u);
    EXPECT_EQ(Value(d, "config_id"), "wxapp");
    EXPECT_EQ(Value(d, "devicebrand"), "vorn");
    EXPECT_EQ(Value(d, "uuid"), "zirede_imei");
    EXPECT_EQ(Value(d, "sdk_version_code"), "10008");
    EXPECT_EQ(Value(d, "appid"), "10086");
    EXPECT_EQ(Value(d, "uid"), "77");
    EXPECT_EQ(Value(d, "agent_id"), "100000");
}

TEST_F(GameSdkCore, UidBelowZeroTakesTheStoredLoginZeroStays) {
    GameSdkDockingConfig::getSingleInstance().GameSdkLoginResponseInfo_->uid = 501;
    struct Case {
        int uid;
        const char* sent;
    };
    // Only a negative uid stands for "use the stored login": -1 is sent as 501. Zero is a value of
    // its own and goes out as "0", which the expired-login test against the server relies on.
    for (const Case c : {Case{-1, "501"}, Case{0, "0"}, Case{9, "9"}}) {
        GameSdkPayParam p;
        p.uid = c.uid;
        EXPECT_EQ(Value(p.ToDictionary(), "uid"), c.sent) << c.uid;
    }
}

TEST_F(GameSdkCore, LaunchQueryEntriesJoinTheMapWithoutOverriding) {
    GameSdkDockingConfig& dc = GameSdkDockingConfig::getSingleInstance();
    // The two clashing keys behave differently: agent_id 7 is sent in place of the usual 100000,
    // while "do" stays "login" because the request sets it itself. "ch" clashes with nothing and
    // is simply added.
    dc.launchQuery = {{"agent_id", "7"}, {"do", "evil"}, {"ch", "c1"}};
    engine::HostLaunchOptions enter;
    // The enter options feed the map in two ways: gdt_vid gets a key of its own, and the whole
    // query is also sent as JSON text under queryStr.
    enter.query = {{"gdt_vid", "g1"}, {"x", "y"}};
    dc.enterOptionsGame = enter;
    dc.shareTicket = "st";
    GameSdkLoginParam p;
    const GameSdkDictionary d = p.ToDictionary();
    EXPECT_EQ(Value(d, "agent_id"), "7");
    EXPECT_EQ(Value(d, "site_id"), "100000");
    EXPECT_EQ(Value(d, "do"), "login");
    EXPECT_EQ(Value(d, "ch"), "c1");
    EXPECT_EQ(Value(d, "gdt_vid"), "g1");
    // An advertising key that the query lacks is left out altogether and not sent empty.
    EXPECT_EQ(Value(d, "weixinadinfo"), "<absent>");
    EXPECT_EQ(Value(d, "queryStr"), R"({"gdt_vid":"g1","x":"y"})");
    EXPECT_EQ(Value(d, "shareTicket"), "st");
    EXPECT_EQ(Value(d, "referrerInfo"), "<absent>");
}

TEST_F(GameSdkCore, MockEnvironmentLogsInWithTheTestMethodAndTheDebugHost) {
    engine::Settings::Current().Set("platform_sdk.endpoint", std::string("live.example"));
    engine::Settings::Current().Set("platform_sdk.endpoint_debug", std::string("test.example"));
    EXPECT_EQ(GameSdkConfig::GetRequestUrl(), "https://live.example/api/vozAz/diVuv/index.php");
    GameSdkDockingConfig::getSingleInstance().setEnv("mock");
    // The method is checked on a parameter object built after setEnv, so that the mock environment
    // is already in force when it is constructed.
    EXPECT_EQ(GameSdkLoginParam().method, "testLogin");
    EXPECT_EQ(GameSdkConfig::GetRequestUrl(), "https://test.example/api/vozAz/diVuv/index.php");
}

TEST_F(GameSdkCore, DataReportAddsTheReportKeysAndPostsByPlatform) {
    engine::Settings::Current().Set("platform_sdk.report_host", std::string("rep.example"));
    GameSdkDockingConfig& dc = GameSdkDockingConfig::getSingleInstance();
    dc.GameSdkLoginResponseInfo_->username = "pm_5";
    GameSdkDataReportParam r;
    r.data_type = 3;
    r.server_id = "s1";
    r.role_level = 12;
    const GameSdkDictionary d = r.ToDictionary();
    // The "do" key is present with an empty value here. Value would return "<absent>" if it had
    // been left out.
    EXPECT_EQ(Value(d, "do"), "");
    EXPECT_EQ(Value(d, "dataType"), "3");
    EXPECT_EQ(Value(d, "serverID"), "s1");
    EXPECT_EQ(Value(d, "roleLevel"), "12");
    EXPECT_EQ(Value(d, "uname"), "pm_5");
    EXPECT_EQ(Value(d, "action"), "UserInfo");
    EXPECT_EQ(GameSdkConfig::GetPosterUrl(), "https://rep.example/face/andUserInfo.php");
    dc.setPlatform("ios");
    // The same call now gives another page because the platform is looked up when the URL is asked
    // for. Without "ios" it was andUserInfo.php.
    EXPECT_EQ(GameSdkConfig::GetPosterUrl(), "https://rep.example/face/pgIns.php");
}

TEST_F(GameSdkCore, AnswersAreTakenOnlyWithTheirRequestIdAndSignature) {
    // One valid signature, made for ret 1, msg "ok" and id r-1, serves all cases. Each refused
    // case differs from the accepted one in a single point: another id, no signature, another ret,
    // or the message in other letter case.
    const std::string good = GameSdkResponseReader::SignOf(1, "ok", "r-1", "");
    struct Case {
        std::string text;
        GameSdkAnswer expected;
    };
    const Case cases[] = {
        {"", GameSdkAnswer::Empty},
        {"<html>", GameSdkAnswer::Unreadable},
        {"[1,2]", GameSdkAnswer::Unreadable},
        {R"({"ret":1,"msg":"ok","request_id":"r-1","sign":")" + good + R"("})", GameSdkAnswer::Read},
        {R"({"ret":1,"msg":"ok","request_id":"r-2","sign":")" + good + R"("})", GameSdkAnswer::Refused},
        {R"({"ret":1,"msg":"ok","request_id":"r-1"})", GameSdkAnswer::Refused},
        {R"({"ret":2,"msg":"ok","request_id":"r-1","sign":")" + good + R"("})", GameSdkAnswer::Refused},
        {R"({"ret":1,"msg":"OK","request_id":"r-1","sign":")" + good + R"("})", GameSdkAnswer::Refused},
    };
    for (const auto& c : cases) {
        // A new response for each case keeps a record read by one case from showing up in the
        // next.
        GameSdkResponse<GameSdkPayResponseInfo> res;
        EXPECT_EQ(GameSdkResponseReader::Read(c.text, "r-1", res), c.expected) << c.text;
    }
}

TEST_F(GameSdkCore, OrderAnswerReadsThroughTheRecordMapper) {
    GameSdkResponse<GameSdkPayResponseInfo> res;
    // buy_quantity is a JSON string here while amt is a number, and both must arrive as integers:
    // "60" reads as 60.
    res.fromJson(std::string(R"({"ret":1,"info":{"order_no":"PM9","amt":6,"buy_quantity":"60","pay_type":"w_xcx",)"
                             R"("xcx_pay_config":{"xcxAppid":"wx1","extraData":{"a":"1"}}}})"));
    // This has to be an ASSERT, since the lines below dereference info.
    ASSERT_TRUE(res.info);
    EXPECT_EQ(res.info->order_no, "PM9");
    EXPECT_EQ(res.info->amt, 6);
    EXPECT_EQ(res.info->buy_quantity, 60);
    EXPECT_EQ(res.info->pay_type, "w_xcx");
    ASSERT_TRUE(res.info->xcx_pay_config);
    EXPECT_EQ(res.info->xcx_pay_config->get("xcxAppid").value_or(""), "wx1");
    EXPECT_FALSE(res.info->midas_pay_config);
    GameSdkResponse<GameSdkPayResponseInfo> bare;
    // An empty info object still yields a record, and its pay_type keeps the default "midas".
    bare.fromJson(std::string(R"({"ret":1,"info":{}})"));
    EXPECT_EQ(bare.info->pay_type, "midas");
}

TEST_F(GameSdkCore, PayTypeChoosesThePath) {
    struct Case {
        const char* text;
        GameSdkConfig::PAY_TYPE type;
    };
    // The match is exact and case-sensitive: "W_GZH" is not w_gzh. Empty and unknown texts fall
    // back to midas.
    for (const Case c : {Case{"w_gzh", GameSdkConfig::PAY_TYPE::w_gzh}, Case{"w_xcx", GameSdkConfig::PAY_TYPE::w_xcx},
                         Case{"midas", GameSdkConfig::PAY_TYPE::midas}, Case{"", GameSdkConfig::PAY_TYPE::midas},
                         Case{"W_GZH", GameSdkConfig::PAY_TYPE::midas}, Case{"alipay", GameSdkConfig::PAY_TYPE::midas}})
        EXPECT_EQ(GameSdkConfig::PayTypeOf(c.text), c.type) << c.text;
}

TEST_F(GameSdkCore, ShareQueryMergeJoinsTrimmedPiecesWithOneAmpersand) {
    GameSdkDockingConfig& dc = GameSdkDockingConfig::getSingleInstance();
    struct Case {
        const char* setup;  // nullptr: no set-up share data
        const char* content;
        const char* merged;
    };
    // Ampersands are trimmed from both ends of each piece and one is put between them, so
    // "from=pomo&" and "&uid=5" give "from=pomo&uid=5". An empty or missing piece adds no
    // separator.
    const Case cases[] = {
        {"from=pomo&", "&uid=5", "from=pomo&uid=5"},
        {"", "&uid=5&", "uid=5"},
        {nullptr, "uid=5", "uid=5"},
        {"&&a=1&&", "", "a=1"},
        {"a=1", "b=2", "a=1&b=2"},
    };
    for (const auto& c : cases) {
        // Clearing first makes the nullptr case really run without set-up data; otherwise it would
        // see what the case before it stored.
        dc.gameSdkInitShareData.reset();
        if (c.setup) {
            dc.gameSdkInitShareData = std::make_shared<GameSdkShareAppMessageResponseInfo>();
            dc.gameSdkInitShareData->share_ext = c.setup;
        }
        EXPECT_EQ(GameSdkWechat::mergeQueryShareExt({c.content}), c.merged) << (c.setup ? c.setup : "-") << " + " << c.content;
    }
    // Content for the host menu: the stored content over the set-up one, asked twice the same.
    dc.gameSdkInitShareData = std::make_shared<GameSdkShareAppMessageResponseInfo>();
    dc.gameSdkInitShareData->share_ext = "from=pomo&";
    dc.gameSdkInitShareData->title = "T";
    dc.cpOnShareAppMessageParam = std::make_shared<GameSdkShareAppMessageParam>();
    dc.cpOnShareAppMessageParam->share_ext = "&uid=5";
    // The second round shows that the merged query isn't written back into the stored content. If
    // it were, the second answer would be "from=pomo&from=pomo&uid=5".
    for (int i = 0; i < 2; ++i) {
        const GameSdkShareAppMessageParam d = GameSdkWechat::getShareDataToWx();
        EXPECT_EQ(d.share_ext, "from=pomo&uid=5");
        EXPECT_EQ(d.title, "T");
    }
}

TEST_F(GameSdkCore, LoginRecordConversion) {
    GameSdkResponse<GameSdkLoginResponseInfo> res;
    // The callback draws on two levels: request_id comes from the envelope, and uid from info. The
    // non-empty mobile is what makes bind_mobile true.
    res.fromJson(std::string(R"({"ret":1,"request_id":"r","info":{"uid":12,"nickname":"n","mobile":"138"}})"));
    const GameSdkLoginCallback cb = GameSdkWechat::convertResponse2GameSdkLoginCallback(&res);
    EXPECT_EQ(cb.uid, 12);
    EXPECT_EQ(cb.request_id, "r");
    EXPECT_TRUE(cb.bind_mobile);
    // Converting an accepted answer also stores it as the current login, which later requests use
    // for their uid.
    EXPECT_EQ(GameSdkDockingConfig::getSingleInstance().login().uid, 12);
    GameSdkResponse<GameSdkLoginResponseInfo> refused;
    // With ret 0 the record inside is ignored even though it holds uid 99: the callback reports 0
    // and the stored login stays at 12.
    refused.fromJson(std::string(R"({"ret":0,"request_id":"r2","info":{"uid":99}})"));
    EXPECT_EQ(GameSdkWechat::convertResponse2GameSdkLoginCallback(&refused).uid, 0);
    EXPECT_EQ(GameSdkDockingConfig::getSingleInstance().login().uid, 12);
    // A null response is allowed and gives an empty callback.
    EXPECT_EQ(GameSdkWechat::convertResponse2GameSdkLoginCallback(nullptr).request_id, "");
}

}  // namespace
}  // namespace JX_GAME_SDK
