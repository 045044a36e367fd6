// Launch queries in, attribution out: channel codes, ids, media sources and click ids, and the MD5
// signature that decides whether a query carrying attribution is taken at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WeChatTestBed.h"
#include "shell/sdk/facade/wechat/ChannelQuery.h"

namespace ZephSDK {
namespace {

// md5("1001vornp1001") = b8d267d9496251446a7b37a7f5d89419; md5("2002iosp2") = 2718628bceddee2fe5ac853b34455ce0.
constexpr const char* kSigned = "g=1001&t=vorn&j=p1001&s=b8d29419";

// globals lists what would be put into the global data, in order, so a change of order fails a
// case just as a change of value does.
struct Case {
    const char* name;
    std::string query;  // "k=v&k=v"
    const char* osId;
    const char* priorMedia;
    bool accepted;
    std::string globals;  // "k=v;k=v" in put order
    std::vector<std::string> logs;
};

// Passes through a sorted map, so the parameters arrive in key order whatever their order in the
// table.
ZephParam QueryOf(const std::string& text) {
    ZephParam q;
    for (const auto& [k, v] : test::QueryMap(text)) q.put(k, v);
    return q;
}

std::string Joined(const ChannelAttribution& a) {
    std::string out;
    for (const auto& [k, v] : a.globals) out += (out.empty() ? "" : ";") + k + "=" + v;
    return out;
}

TEST(ChannelQuery, AttributionIsTakenOnlyBehindAValidSignature) {
    const std::string s = kSigned;
    const std::vector<Case> cases = {
        {"no query", "", "2", "", true, "", {}},
        {"a share arrival names nothing", "from=share&scene=1", "2", "", true, "", {}},
        {"short sign with channel code", s + "&cao=c123_a45_o6", "2", "", true,
         "cid=123;aid=45;oid=6;zephgid=1001;projectId=p1001", {}},
        {"full digest in upper case", "g=1001&t=vorn&j=p1001&s=B8D267D9496251446A7B37A7F5D89419&c=7", "2", "", true,
         "cid=7;zephgid=1001;projectId=p1001", {}},
        {"wrong sign", "g=1001&t=vorn&j=p1001&s=b8d29418&c=7", "2", "", false, "", {}},
        {"no sign", "g=1001&t=vorn&j=p1001&c=7", "2", "", false, "", {}},
        {"channel ids without any signed ids", "c=7&a=8", "2", "", false, "", {}},
        {"a sign of nine digits is neither form", "g=1001&t=vorn&j=p1001&s=b8d294190", "2", "", false, "", {}},
        {"gid without its tag", "g=1001&j=p1001&s=b8d29419", "2", "", false, "",
         {"zephgid or zephgtag is empty: 1001, "}},
        {"empty code parts are dropped and letters ignore case", s + "&yd=_C1__x9_O3_a", "2", "", true,
         "cid=1;oid=3;zephgid=1001;projectId=p1001", {}},
        {"toutiao in any case takes clue_token", s + "&media_source=TouTiao&clue_token=ct1&gdt_vid=g1", "2", "", true,
         "mediaSource=TouTiao;rawlog2=ct1;zephgid=1001;projectId=p1001", {}},
        {"kuaishou takes callback", s + "&mediasource=ks&callback=cb", "2", "", true,
         "mediaSource=ks;rawlog2=cb;zephgid=1001;projectId=p1001", {}},
        {"no media source in the query keeps the earlier one", s + "&clue_token=ct&gdt_vid=g1", "2", "jrtt", true,
         "rawlog2=ct;zephgid=1001;projectId=p1001", {}},
        {"other sources take gdt_vid", s + "&media_source=gdt&gdt_vid=v9", "2", "", true,
         "mediaSource=gdt;rawlog2=v9;zephgid=1001;projectId=p1001", {}},
        {"per-system ids count on that system", "g1=2002&t1=ios&j1=p2&s1=27185ce0&c=5", "1", "", true,
         "cid=5;zephgid=2002;projectId=p2", {}},
        {"per-system ids of the other system are not read", "g1=2002&t1=ios&j1=p2&s1=27185ce0&c=5", "2", "", false,
         "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The earlier media source and the system id are passed in, so no global state has to be
        // prepared. With osId 1 the keys g1, t1, j1 and s1 are read; with 2 they are ignored and
        // the same query counts as unsigned.
        const ChannelAttribution a = ChannelQuery::Read(QueryOf(c.query), c.priorMedia, c.osId);
        EXPECT_EQ(a.accepted(), c.accepted);
        // For yd=_C1__x9_O3_a the parts between underscores are C1, x9, O3 and a. C1 gives cid=1
        // and O3 gives oid=3; x is no known letter, a has no value, and the empty parts vanish. An
        // earlier source such as jrtt still selects clue_token but is not put again.
        EXPECT_EQ(Joined(a), c.globals);
        // A wrong or absent signature adds no line here; only the gid without its tag does.
        EXPECT_EQ(a.logLines, c.logs);
    }
}

// The texts cover empty, an array, plain words, an object cut short and a JSON string. Each must
// end as an empty query and not as an exception, since the record comes back from storage.
TEST(ChannelQuery, AStoredRecordWhoseQueryIsNoObjectGivesNoQuery) {
    for (const char* raw : {"", "[1,2]", "not json", "{\"c\":", "\"c=1\""}) {
        SCOPED_TRACE(raw);
        ZephParam record;
        record.put("queryRaw", std::string(raw));
        const ZephParam q = ChannelQuery::QueryOf(record);
        // A ZephParam keeps text values and object values apart, so both sides have to be empty.
        EXPECT_TRUE(q.getDictionary().empty());
        EXPECT_TRUE(q.getDictionaryObj().empty());
    }
}

}  // namespace
}  // namespace ZephSDK
