// A script that connects and gives up a connection again and again, as a reconnecting game does, with the
// callbacks naming their ProtoLayer (the cycle through C++ that the Lua collector cannot see): after
// Close(true) each connection must go, so 1,000 cycles leave the Lua heap and the live ProtoLayer and
// SocketLayer counts where the first cycles left them. Against vorn-devserver's game server.
#include "engine/core/Settings.h"
#include "shell/net/CProto.h"
#include "shell/net/ProtoLayer.h"
#include "shell/net/SocketLayer.h"
#include "support/DevServerProcess.h"
#include "tests/shell/host/LuaHostFixture.h"
#include "tests/shell/net/GameControl.h"

#include <cstdio>

namespace vorn::test {
namespace {

constexpr const char* kCycleScript = R"lua(
    connects, beats = 0, 0
    function Open(port)
        state = "connecting"
        local proto = ProtoLayer()
        current = proto
        proto:SetHeartBeatCallback(function() beats = beats + proto.recvLen end)
        proto.client:SetConnectCallback(function(ok)
            if not ok then state = "failed" return end
            connects = connects + 1
            proto:DoConnect()
            state = "open"
        end)
        proto.client:Connect("game.vorn.test", port, false)
    end
    function CloseCurrent()
        current:Close(true)
        current = nil
    end
    function Heap()
        collectgarbage("collect")
        collectgarbage("collect")
        return collectgarbage("count")
    end
)lua";

class ProtoLayerCycleTest : public LuaHostFixture {
protected:
    static void SetUpTestSuite() { server_ = new DevServerProcess(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        LuaHostFixture::SetUp();
        ASSERT_TRUE(server_->running()) << server_->startError();
        nettest::UseGameServer(*server_);
        host = StartHost(kCycleScript);
    }
    void TearDown() override {
        LuaHostFixture::TearDown();
        engine::Settings::ResetToDefaults();
        Client::CProto::ReloadSettings();
    }

    // Connects, waits for the link, closes it and drops it.
    void Cycle() {
        Lua(host, "Open(8001)");
        ASSERT_TRUE(nettest::Pump(*player, [&] {
            Lua(host, "OPEN = state ~= 'connecting'");
            return Global<bool>(host, "OPEN").value_or(false);
        }));
        Lua(host, "assert(state == 'open', state)");
        Lua(host, "CloseCurrent()");
    }
    // The Lua heap in KB after full collections, once the released callback references are gone too.
    double Heap() {
        host->luaEnv()->Tick();
        Lua(host, "HEAP = Heap()");
        host->luaEnv()->Tick();
        Lua(host, "HEAP = Heap()");
        return Global<double>(host, "HEAP").value_or(-1);
    }

    static DevServerProcess* server_;
    MainLua* host = nullptr;
};

DevServerProcess* ProtoLayerCycleTest::server_ = nullptr;

TEST_F(ProtoLayerCycleTest, AThousandConnectCloseCyclesLeaveMemoryFlat) {
    constexpr int kWarmUp = 20, kCycles = 1000;
    for (int i = 0; i < kWarmUp; ++i) ASSERT_NO_FATAL_FAILURE(Cycle());
    const double heapBefore = Heap();
    const int protosBefore = ProtoLayer::liveCount(), socketsBefore = SocketLayer::liveCount();
    for (int i = 0; i < kCycles; ++i) ASSERT_NO_FATAL_FAILURE(Cycle());
    const double heapAfter = Heap();
    std::printf("Lua heap %.1f KB -> %.1f KB after %d cycles; live ProtoLayer %d -> %d, SocketLayer %d -> %d\n",
                heapBefore, heapAfter, kCycles, protosBefore, ProtoLayer::liveCount(), socketsBefore,
                SocketLayer::liveCount());
    EXPECT_EQ(Global<int>(host, "connects"), kWarmUp + kCycles);
    EXPECT_EQ(ProtoLayer::liveCount(), 0);
    EXPECT_EQ(SocketLayer::liveCount(), 0);
    // A leaked connection keeps its closures and boxes in the Lua heap (about 380 bytes each, 370 KB for
    // 1,000) and its ProtoLayer with the 64 KB receive buffer on the C++ side. Allow the collector's slack.
    EXPECT_LT(heapAfter - heapBefore, 32.0);
}

TEST_F(ProtoLayerCycleTest, CloseFalseKeepsTheCallbacksForTheReconnect) {
    ASSERT_NO_FATAL_FAILURE(Cycle());
    Lua(host, "Open(8001)");
    ASSERT_TRUE(nettest::Pump(*player, [&] {
        Lua(host, "OPEN = state ~= 'connecting'");
        return Global<bool>(host, "OPEN").value_or(false);
    }));
    // Dropped for a reconnect and connected again: the same connect callback answers.
    Lua(host, "current:Close(false); state = 'connecting'; current.client:Connect('game.vorn.test', 8001, false)");
    ASSERT_TRUE(nettest::Pump(*player, [&] {
        Lua(host, "OPEN = state ~= 'connecting'");
        return Global<bool>(host, "OPEN").value_or(false);
    }));
    EXPECT_EQ(Global<int>(host, "connects"), 3);
    Heap();
    EXPECT_EQ(ProtoLayer::liveCount(), 1);
    Lua(host, "CloseCurrent()");
    Heap();
    EXPECT_EQ(ProtoLayer::liveCount(), 0);
}

}  // namespace
}  // namespace vorn::test
