// The dispatcher: callback ids, "_keep_", persistent callbacks, results that match nothing.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "shell/sdk/core/BaseSdk.h"
#include "shell/sdk/core/ZephInvoker.h"
#include "shell/sdk/core/ZephSDKApi.h"

using namespace ZephSDK;

namespace {

// Drives the dispatcher with a recording client in place of a real transport. A test invokes an
// api, reads the generated "_id_" back out of the JSON the client recorded, builds an answer with
// that id and hands it to onCallbackDefault, which should run the matching recorder lambda.
// PendingCount shows what is still registered between those steps. The observers are static, so
// the fixture clears them after each test. The last test covers BaseSdk, which makes one instance
// per type on first use.
struct Call {
    std::string api;
    ZephText json;
};

// Records what reaches the transport; knows the dispatcher it was given.
class RecordingClient : public ZephClient, public ZephInvokerReceiver {
public:
    // Both pointers lead to variables owned by the test, because the client itself is moved into
    // the dispatcher. Those variables must outlive the client.
    std::vector<Call>* calls;
    ZephInvoker** given;
    RecordingClient(std::vector<Call>* c, ZephInvoker** g) : calls(c), given(g) {}
    ZephText invoke(std::string_view apiName, const ZephText& jsonStr) override {
        calls->push_back({std::string(apiName), jsonStr});
        // The prefix shows that invoke handed back the transport's own return value: "pay" comes
        // back as "sync:pay".
        return "sync:" + std::string(apiName);
    }
    bool isSupport(std::string_view apiName) override { return apiName == "login"; }
    // Refuses an empty name on either side, so the expectations on empty names hold whether or not
    // the dispatcher checks them first.
    bool setCallbackDefault(std::string_view f, std::string_view o) override { return !f.empty() && !o.empty(); }
    void setInvoker(ZephInvoker* invoker) override { *given = invoker; }
};

struct Delivery {
    std::int32_t code;
    ZephText msg;
    ZephText data;
};

class ZephInvokerTest : public ::testing::Test {
protected:
    std::vector<Call> calls;
    ZephInvoker* given = nullptr;
    // Must stay below calls and given. The client receives their addresses here and given is
    // filled while the dispatcher is being built; declared later, its nullptr initialiser would
    // wipe that pointer.
    ZephInvoker invoker{std::make_unique<RecordingClient>(&calls, &given)};
    std::vector<Delivery> got;

    // The lambda holds the vector by reference, so the vector has to live as long as the callback
    // can still run.
    ZephBack Recorder(std::vector<Delivery>& into) {
        return [&into](std::int32_t c, const ZephText& m, const ZephText& d) { into.push_back({c, m, d}); };
    }
    // Gives an empty text when the call carried no id.
    std::string IdOf(const Call& call) { return ZephParam(call.json).get("_id_").value_or(""); }
    // The extra text lands between the closing quote of the id and the final brace, so it has to
    // begin with a comma, as in ,"_keep_":"TRUE".
    std::string Answer(const std::string& id, const std::string& extra = "") {
        return R"({"code":1,"msg":"ok","data":{"k":"v"},"_id_":")" + id + "\"" + extra + "}";
    }
    // Test bodies install lambdas that capture their own locals. Left in place, the static
    // observers would call into dead variables during a later test of the same process.
    void TearDown() override {
        ZephInvoker::ObserveOnInvoke = nullptr;
        ZephInvoker::ObserveOnCallback = nullptr;
    }
};

}  // namespace

TEST_F(ZephInvokerTest, ClientGetsItsDispatcherAndTheParamsWithId) {
    EXPECT_EQ(given, &invoker);
    ZephParam p;
    p.put("uid", "u1");
    EXPECT_EQ(invoker.invoke("pay", &p, Recorder(got)), "sync:pay");
    ASSERT_EQ(calls.size(), 1u);
    std::string id = IdOf(calls[0]);
    EXPECT_EQ(p.get("_id_"), id);  // the caller's object carries the id
    // The part after the underscore is a 1 and six more digits, so it runs from 1000000 to 1999999
    // and has a fixed width.
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9]{18,19}_1[0-9]{6}"))) << id;
    EXPECT_EQ(ZephParam(calls[0].json).get("uid"), "u1");

    // Without a callback nothing is registered and no id is written.
    invoker.invoke("toast", nullptr, nullptr);
    // Null parameters reach the transport as an empty object, not as a null text.
    EXPECT_EQ(calls[1].json, "{}");
    // The one still pending is the "pay" call above, which was never answered.
    EXPECT_EQ(invoker.PendingCount(), 1u);
}

TEST_F(ZephInvokerTest, EachResultReachesItsOwnCallbackOnce) {
    std::vector<Delivery> a, b;
    invoker.invoke("login", nullptr, Recorder(a));
    invoker.invoke("login", nullptr, Recorder(b));
    std::string ida = IdOf(calls[0]), idb = IdOf(calls[1]);
    EXPECT_NE(ida, idb);
    EXPECT_EQ(invoker.PendingCount(), 2u);
    // The second call is answered first, and twice. Matching therefore goes by id and not by order
    // of arrival, and the repeated answer finds its registration already gone.
    invoker.onCallbackDefault(Answer(idb));
    invoker.onCallbackDefault(Answer(idb));
    invoker.onCallbackDefault(Answer(ida));
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].code, 1);
    EXPECT_EQ(b[0].msg, "ok");
    // An object under "data" is delivered as its JSON text, not as a parsed value.
    EXPECT_EQ(b[0].data, R"({"k":"v"})");
    EXPECT_EQ(invoker.PendingCount(), 0u);
}

TEST_F(ZephInvokerTest, PersistentCallbacksAreReplacedAndKept) {
    std::vector<Delivery> first, second;
    invoker.invoke("setCallbackLoginState", nullptr, Recorder(first));
    // The same api in other letter case still counts as the same registration, so the first
    // callback is dropped and the count stays at 1.
    invoker.invoke("SETCALLBACKLOGINSTATE", nullptr, Recorder(second));
    EXPECT_EQ(invoker.PendingCount(), 1u);
    std::string id = IdOf(calls[1]);
    // The flag is accepted in capitals too. Each answer that carries it leaves the callback
    // registered for the next one.
    for (int i = 0; i < 3; ++i) invoker.onCallbackDefault(Answer(id, R"(,"_keep_":"TRUE")"));
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second.size(), 3u);
    invoker.onCallbackDefault(Answer(id));  // an answer without "_keep_" ends it
    EXPECT_EQ(second.size(), 4u);
    EXPECT_EQ(invoker.PendingCount(), 0u);

    // "_keep_" in the parameters also replaces the earlier registration of that API.
    ZephParam keep;
    keep.put("_keep_", "true");
    // This first "watch" is an ordinary registration. The next call brings "_keep_" and takes its
    // place, which leaves one pending instead of two.
    invoker.invoke("watch", nullptr, Recorder(first));
    invoker.invoke("watch", &keep, Recorder(second));
    EXPECT_EQ(invoker.PendingCount(), 1u);
}

TEST_F(ZephInvokerTest, ResultsThatMatchNothingCallNothing) {
    invoker.invoke("login", nullptr, Recorder(got));
    std::string id = IdOf(calls[0]);
    // In order: null, empty, no id, an unknown id, no JSON at all, and JSON cut off after a key.
    // The unknown id has one digit before the underscore, so it cannot equal a generated one. None
    // of them may throw or use up the pending login.
    for (ZephText text : {ZephText(), ZephText(""), ZephText(R"({"code":1})"), ZephText(Answer("0_1000000")),
                          ZephText("not json"), ZephText(R"({"_id_":)")}) {
        invoker.onCallbackDefault(text);
    }
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(invoker.PendingCount(), 1u);
    // No data member: null data text.
    invoker.onCallbackDefault(R"({"code":-1,"_id_":")" + id + "\"}");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].code, -1);
    // A missing "msg" arrives as null, just like missing data, and not as an empty text.
    EXPECT_EQ(got[0].msg, std::nullopt);
    EXPECT_EQ(got[0].data, std::nullopt);
}

TEST_F(ZephInvokerTest, ObserversAndEmptyNames) {
    std::vector<std::string> invoked;
    std::vector<std::string> answered;
    ZephInvoker::ObserveOnInvoke = [&](std::string_view api, const ZephParam*) { invoked.emplace_back(api); };
    ZephInvoker::ObserveOnCallback = [&](const ZephText& api, std::int32_t code, const ZephText&, const ZephText&) {
        // A null api would show up as "<null>:1" instead of crashing the observer.
        answered.push_back(api.value_or("<null>") + ":" + std::to_string(code));
    };
    // The observer still sees the empty name, but the call ends with null before a callback is
    // registered or the transport is reached.
    EXPECT_EQ(invoker.invoke("", nullptr, Recorder(got)), std::nullopt);
    EXPECT_EQ(invoked, std::vector<std::string>{""});
    EXPECT_EQ(invoker.PendingCount(), 0u);
    EXPECT_TRUE(calls.empty());

    invoker.invoke("login", nullptr, Recorder(got));
    invoker.onCallbackDefault(R"({"code":1,"_api_":"login","_id_":")" + IdOf(calls[0]) + "\"}");
    EXPECT_EQ(answered, std::vector<std::string>{"login:1"});

    EXPECT_FALSE(invoker.isSupport(""));
    EXPECT_TRUE(invoker.isSupport("login"));
    EXPECT_FALSE(invoker.setCallbackDefault("", "obj"));
    EXPECT_FALSE(invoker.setCallbackDefault("OnCallbackZeph", ""));
    EXPECT_TRUE(invoker.setCallbackDefault("OnCallbackZeph", "obj"));
}

TEST(ZephInvokerIds, AnIdEqualToAPendingOneReplacesIt) {
    // Overriding the id generator forces the collision that random ids would hardly ever produce.
    struct FixedIds : ZephInvoker {
        using ZephInvoker::ZephInvoker;
        std::string CreateCallbackId() override { return "1_1000000"; }
    };
    std::vector<Call> calls;
    ZephInvoker* given = nullptr;
    FixedIds inv(std::make_unique<RecordingClient>(&calls, &given));
    int a = 0, b = 0;
    inv.invoke("x", nullptr, [&](std::int32_t, const ZephText&, const ZephText&) { ++a; });
    inv.invoke("y", nullptr, [&](std::int32_t, const ZephText&, const ZephText&) { ++b; });
    // The second registration overwrites the first under the shared id, so the callback of "x" can
    // no longer be reached and the answer goes to "y".
    EXPECT_EQ(inv.PendingCount(), 1u);
    inv.onCallbackDefault(R"({"code":1,"_id_":"1_1000000"})");
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);

    // Ids made back to back differ (in the random part when the tick is the same).
    ZephInvoker plain(nullptr);
    // Making an id needs no client, so this works on a dispatcher built with null.
    EXPECT_NE(plain.CreateCallbackId(), plain.CreateCallbackId());
    EXPECT_EQ(plain.invoke("x", nullptr, nullptr), std::nullopt);  // no client: quiet null
}

namespace {
struct Counted {
    // Counts constructions for the whole process, so the check for exactly 1 relies on no other
    // test using BaseSdk<Counted>.
    static inline int made = 0;
    Counted() { ++made; }
};
struct Failing {
    static inline int tries = 0;
    Failing() {
        // Throws on the first construction only; the second attempt raises tries to 2 and
        // succeeds.
        if (++tries == 1) throw std::runtime_error("first time fails");
    }
};
}  // namespace

TEST(BaseSdkTest, MadeOnceOnFirstUseAndRetriedAfterAFailure) {
    // Asking whether the instance exists must not create it.
    EXPECT_FALSE(BaseSdk<Counted>::Exists());
    Counted* a = &BaseSdk<Counted>::Instance();
    EXPECT_EQ(a, &BaseSdk<Counted>::Instance());
    EXPECT_TRUE(BaseSdk<Counted>::Exists());
    EXPECT_EQ(Counted::made, 1);
    EXPECT_THROW(BaseSdk<Failing>::Instance(), std::runtime_error);
    // A constructor that threw leaves nothing behind, so the next Instance() call starts a fresh
    // construction.
    EXPECT_FALSE(BaseSdk<Failing>::Exists());
    BaseSdk<Failing>::Instance();
    EXPECT_TRUE(BaseSdk<Failing>::Exists());
}
