// Channel attribution over the host stand-in: launches and returns in, stored attribution, global data,
// marketing requests and launch events out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WeChatTestBed.h"
#include "shell/sdk/client/ZephSDKClientPCImpl.h"
#include "shell/sdk/facade/wechat/ChannelHelper.h"
#include "shell/sdk/facade/wechat/WxOtherApiAdapter.h"
#include "shell/sdk/facade/wechat/ZephWxCommon.h"

namespace ZephSDK {
namespace {

using test::Got;

// md5("1001vornp1001") begins b8d2 and ends 9419.
const std::string kSigned = "g=1001&t=vorn&j=p1001&s=b8d29419";

// The query goes through test::QueryMap, which splits at & and at the first = without decoding, so
// the tables must hold plain text. A repeated key keeps its last value.
engine::HostLaunchOptions Launch(const std::string& query, int scene = 1007) {
    engine::HostLaunchOptions o;
    o.scene = scene;
    o.query = test::QueryMap(query);
    return o;
}

// Drives ChannelHelper directly. Two kinds of "new" must be kept apart: FreshInstall of the bed
// also removes the host's stored files, while Restart clears only what lives in memory, so
// whatever a test still sees after Restart came from storage.
class Attribution : public test::WeChatTestBed {
protected:
    // A new start of the process on the same installation: storage stays, everything in memory goes.
    void Restart() {
        // Same order as the bed's SetUp: both resets come first, then logging and the recording
        // network are set again, so they hold whatever the resets cleared.
        ResetMiniGameClientState();
        ResetWeChatAdapterState();
        // Events() and Logged() read nothing but captured log lines, so the log has to be on again
        // before the next step runs.
        ZephPCLog::state().isLog = true;
        ZephPCNetWrapper::SetImpl(&net);
        // These tests call UpdateChannelInfo without UpdateDeviceInfo, so the system id is put by
        // hand. "2" is the id given for Android, which makes the plain g, t, j and s keys the ones
        // that count.
        ZephGlobalData::Put("osId", std::string("2"));
    }
};

struct Step {
    std::string query;
    const char* from;  // "launch" (a new start) or "onShow"
};

// The ids are the globals expected after the last step, with an empty text where none was taken.
// The events are compared as a whole list, so their order and number matter.
struct InstallCase {
    const char* name;
    std::vector<Step> steps;
    std::string cid, zephgid;
    std::vector<std::string> events;
    bool firstStored;
    std::string storedHas;  // text inside the stored first launch
};

// Walks each installation through its steps and looks at the result only at the end. With c=1 on
// the first start and c=2 on the second, cid must still be 1: the stored record wins over the
// newer query. A launch that fails the signature check stores nothing and so leaves the place of
// the first launch free, which is why the third case reports open before first_open.
TEST_F(Attribution, TheFirstSignedLaunchOfAnInstallationDecidesTheChannel) {
    const std::vector<InstallCase> cases = {
        {"second start with another query", {{kSigned + "&c=1", "launch"}, {kSigned + "&c=2", "launch"}}, "1", "1001",
         {"first_open", "open"}, true, R"(\"c\":\"1\")"},
        {"a return with another query", {{kSigned + "&c=1", "launch"}, {kSigned + "&c=3", "onShow"}}, "1", "1001",
         {"first_open", "on_show"}, true, R"(\"c\":\"1\")"},
        {"a badly signed first launch is not kept", {{"g=1001&t=vorn&j=p1001&s=00000000&c=9", "launch"},
                                                     {kSigned + "&c=1", "launch"}},
         "1", "1001", {"query_sign_err", "open", "first_open"}, true, R"(\"c\":\"1\")"},
        {"an unsigned channel id is not kept", {{"c=9&media_source=gdt", "launch"}}, "", "",
         {"query_sign_err", "open"}, false, ""},
        {"a launch without query is the first launch", {{"", "launch"}, {kSigned + "&c=1", "launch"}}, "", "",
         {"first_open", "open"}, true, "\"queryRaw\":\"\""},
    };
    for (const InstallCase& c : cases) {
        SCOPED_TRACE(c.name);
        FreshInstall();
        // FreshInstall does not touch the captured lines, and events left from the case before
        // would break the exact list comparison.
        logs.clear();
        for (const Step& s : c.steps) {
            // Only a launch loses the memory. An onShow step runs on the state its launch left, as
            // when the player returns to a running game: c=3 on return changes nothing and is
            // logged as on_show.
            if (std::string(s.from) == "launch") Restart();
            ChannelHelper::Instance().UpdateChannelInfo(Launch(s.query), s.from);
        }
        EXPECT_EQ(Global("cid"), c.cid);
        EXPECT_EQ(Global("zephgid"), c.zephgid);
        EXPECT_EQ(EventNames(), c.events);
        const std::string stored = Stored("zeph_first_opt");
        EXPECT_EQ(stored != "<none>", c.firstStored) << stored;
        if (c.firstStored) {
            // The query is kept as JSON text inside a JSON record, so its quotes appear escaped:
            // c=1 is searched for with the backslashes. The empty query shows as an empty
            // queryRaw.
            EXPECT_NE(stored.find(c.storedHas), std::string::npos) << stored;
        }
        // A rejected signature must not reach the log in any line. Only the badly signed case
        // carries this one, so the check has meaning there alone.
        for (const auto& line : logs) EXPECT_EQ(line.find("s=00000000"), std::string::npos);
    }
}

TEST_F(Attribution, TheLaunchEventCarriesTheLaunchAndTheMediaSource) {
    ZephGlobalData::Put("osId", std::string("2"));
    engine::HostLaunchOptions o = Launch(kSigned + "&media_source=tt&clue_token=ck");
    o.shareTicket = "tk";
    ChannelHelper::Instance().UpdateChannelInfo(o, "launch");
    ASSERT_EQ(Events().size(), 1u);
    const std::string e = Events()[0];
    // Pieces are searched for instead of the whole line because the online time and the run id
    // differ from run to run.
    EXPECT_NE(e.find("first_open -> online:"), std::string::npos) << e;
    EXPECT_NE(e.find("|from:launch|scene:1007|query:{"), std::string::npos) << e;
    EXPECT_NE(e.find("|referrerInfoRaw:{}|shareTicket:tk|mediaSource:tt|rid:"), std::string::npos) << e;
    // With tt as the media source the click id is read from clue_token, which is how ck gets here.
    EXPECT_EQ(Global("rawlog2"), "ck");
    // Only the kind of value is checked: something other than the variant's first alternative must
    // have been put. Its content is not compared.
    EXPECT_NE(ZephGlobalData::GetObj("launchOptionFrist").index(), 0u);
}

// netCode is the transport's result and body the service's own answer; a case can succeed in the
// first and fail in the second. The cid before the request is 5, so a failing case expects 5
// again.
struct MarketingCase {
    const char* name;
    int netCode;
    std::string body;
    std::string cid, shareQuery, flag, storedCid;
    std::string logLine, event;
};

TEST_F(Attribution, TheMarketingServiceIsAskedOncePerInstallation) {
    const std::vector<MarketingCase> cases = {
        {"ids found", 1, R"({"code":1,"msg":"ok","data":{"cid":"11","aid":"12","oid":"13","share_query":"k=v"}})", "11",
         "k=v", "true", "11", "get yd real cao succ and save to cache", "get_cao_succ"},
        {"unknown player", 1, R"({"code":0,"msg":"no channel"})", "5", "", "<none>", "<none>",
         "get yd real cao fail, code: 0, msg: no channel", "get_cao_fail"},
        {"no answer", -1, "", "5", "", "<none>", "<none>", "get yd real cao fail, code: -1, msg: timeout", "get_cao_fail"},
        {"an HTML error page", 1, "<html>502</html>", "5", "", "<none>", "<none>", "get yd real cao fail, code: -1, msg: ",
         "get_cao_fail"},
    };
    for (const MarketingCase& c : cases) {
        SCOPED_TRACE(c.name);
        FreshInstall();
        // Has to come after FreshInstall, whose host reset drops the scenario. Without a phone
        // platform the request would be cancelled as in the developer tools.
        Scenario(R"({"system": {"platform": "ios", "system": "iOS 17.1"}})");
        Restart();
        logs.clear();
        net.requests.clear();
        // The answer is given inside Get, so no frames need to run before the callback count is
        // checked.
        net.answer = [&c](const test::Request&, const ZephPCNetBack& back) {
            back(c.netCode, c.netCode == 1 ? "" : "timeout", c.body);
        };
        ZephGlobalData::Put("cid", std::string("5"));
        ZephGlobalData::Put("zephgid", std::string("1001"));
        // The record has the same form as a launch kept by the helper. Its x=y must turn up in the
        // request beside the zephgid taken from the global data.
        const ZephParam first = ChannelHelper::LaunchOptionsRecord(Launch("c=5&x=y"), "launch");
        int backs = 0;
        ChannelHelper::Instance().GetRealCAO(first, [&] { ++backs; });
        // The start waits on this callback, so it must come once on failure as well as on success.
        EXPECT_EQ(backs, 1);
        ASSERT_EQ(net.To("/api/divuv-attr/channelinfo"), 1u);
        const ZephParam& q = net.requests.front().query;
        EXPECT_EQ(q.get("zephgid").value_or(""), "1001");
        EXPECT_EQ(q.get("x").value_or(""), "y");
        EXPECT_EQ(Global("cid"), c.cid);
        EXPECT_EQ(Global("shareQuery"), c.shareQuery);
        // Both keys are written only after a real answer. On failure they stay absent, so the
        // cache has nothing to offer later.
        EXPECT_EQ(Stored("zeph_has_get_caoid"), c.flag);
        EXPECT_EQ(Stored("zeph_yd_cid"), c.storedCid);
        EXPECT_TRUE(Logged(c.logLine));
        ASSERT_FALSE(EventNames().empty());
        EXPECT_EQ(EventNames().back(), c.event);
    }
}

// Two ways around the request, both still running the callback: first the ids in host storage,
// then a host that reports no phone platform.
TEST_F(Attribution, CachedIdsAndTheDeveloperToolsNeverAskTheService) {
    Scenario(R"({"system": {"platform": "android"}})");
    // The flag is "1" here while a successful request stores "true"; either counts as set.
    host().SetStorageSync("zeph_has_get_caoid", "1");
    host().SetStorageSync("zeph_yd_cid", "21");
    int backs = 0;
    ChannelHelper::Instance().GetRealCAO(ZephParam(), [&] { ++backs; });
    EXPECT_EQ(Global("cid"), "21");
    EXPECT_TRUE(Logged("get yd real cao from cache"));

    // The reset takes the android platform away, and the host's default one is treated as the
    // developer tools.
    host().Reset();
    ResetWeChatAdapterState();
    ChannelHelper::Instance().GetRealCAO(ZephParam(), [&] { ++backs; });
    EXPECT_TRUE(Logged("weixin devtools, cancel get real cao"));
    EXPECT_EQ(backs, 2);
    EXPECT_EQ(net.requests.size(), 0u);
}

// Runs the whole start with a signed link, then a hide, a return and a loss of network, all in one
// run of frames. The caller must hear one answer for the start, however many host events follow.
TEST_F(Attribution, TheStartSequenceAnswersOnceAndFollowsShowHideAndNetwork) {
    Scenario(R"({"system": {"platform": "android", "system": "Android 14", "brand": "vorn", "model": "V1",
                            "screenWidth": 400, "screenHeight": 800, "pixelRatio": 2.5},
                 "launch": {"scene": 1045, "link": "?g=1001&t=vorn&j=p1001&s=b8d29419&cao=c7_a8_o9&media_source=gdt&gdt_vid=v1"},
                 "events": [{"frame": 20, "event": "hide"},
                            {"frame": 25, "event": "show", "data": {"query": {"c": "99"}}},
                            {"frame": 30, "event": "network", "data": {"isConnected": false, "networkType": "none"}}]})");
    // The service names only a cid, so the aid from the link's c7_a8_o9 has to survive. Other
    // requests get a bare success.
    net.answer = [](const test::Request& r, const ZephPCNetBack& back) {
        if (r.url.find("channelinfo") != std::string::npos) back(1, "", R"({"code":1,"data":{"cid":"70"}})");
        else back(1, "", R"({"code":1})");
    };
    ZephSDKClientPCImpl::Add(WxOtherApiAdapter::Create());
    ZephParam init;
    invoker.invoke("init", &init, nullptr);
    ZephWxCommon::Instance().UseInvoker(&invoker);
    std::vector<Got> got;
    ChannelHelper::Instance().InitForChannel(nullptr, test::Recorder(got));
    // Forty frames reach past the last scheduled event at frame 30.
    player->RunFrames(40);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].code, 1);
    EXPECT_EQ(got[0].msg, "succ");
    EXPECT_EQ(got[0].data, "{}");
    EXPECT_TRUE(Logged("WX.InitSDK back, code: 0"));
    // Logical size times pixel ratio: 400 * 2.5 by 800 * 2.5.
    EXPECT_EQ(Global("screen"), "1000*2000");
    EXPECT_EQ(Global("cid"), "70");  // the marketing service's id wins over the link's
    EXPECT_EQ(Global("aid"), "8");
    EXPECT_EQ(Global("zephgid"), "1001");
    EXPECT_EQ(Global("rawlog2"), "v1");
    EXPECT_EQ(Stored("zeph_yd_cid"), "70");
    EXPECT_EQ(host().CallsOf("showShareMenu").size(), 1u);
    EXPECT_EQ(host().CallsOf("onShareTimeline").size(), 1u);
    EXPECT_EQ(host().CallsOf("onAddToFavorites").size(), 1u);
    EXPECT_EQ(host().CallsOf("onShareAppMessage").size(), 1u);
    EXPECT_TRUE(Logged("WX.OnHide"));
    EXPECT_TRUE(Logged("WX.OnShow: "));
    EXPECT_TRUE(Logged("OnNetworkStatusChange: False, none"));
    EXPECT_EQ(Global("hasNetwork"), "False");
    const auto names = EventNames();
    // The return at frame 25 is logged as on_show and must not count as another first open. Its
    // unsigned c=99 leaves the cid alone too.
    EXPECT_EQ(std::count(names.begin(), names.end(), "first_open"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "on_hide"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "on_show"), 1);
}

}  // namespace
}  // namespace ZephSDK
