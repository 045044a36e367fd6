// Messages to scene objects by name, and the Java bridge's class loading and calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Player.h"
#include "engine/bridge/AndroidJavaClass.h"
#include "engine/bridge/JavaRegistry.h"
#include "engine/bridge/SendMessage.h"
#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"

using namespace engine;

namespace {

// Test receiver whose return value tells the bridge whether the method was known: "Take" stores
// the text and returns true, "Boom" throws, and anything else returns false. got points at the
// fixture's vector and must be set before the first "Take" arrives.
struct Inbox : Component, MessageReceiver {
    std::vector<std::string>* got = nullptr;
    bool ReceiveMessage(std::string_view method, const std::string& text) override {
        if (method == "Boom") throw std::runtime_error("handler failed");
        if (method != "Take") return false;
        got->push_back(text);
        // A message sent while delivering waits for the next frame.
        if (text == "again") SendMessage(gameObject()->name(), "Take", "second");
        return true;
    }
};

// Collects warning and exception texts while it lives. The lambda holds this, so a Warnings must
// stay where it was built; lines is declared before sub so that it exists before the first
// callback and outlives the subscription.
struct Warnings {
    std::vector<std::string> lines;
    LogSubscription sub = Debug::Subscribe([this](const std::string& c, const std::string&, LogType t) {
        if (t == LogType::Warning || t == LogType::Exception) lines.push_back(c);
    });
};

class BridgeMessages : public ::testing::Test {
protected:
    Player player{PlayerOptions{.virtualClock = true}};
    std::vector<std::string> got;
    void SetUp() override { GameObject::Create("Box")->AddComponent<Inbox>()->got = &got; }
};

}  // namespace

// A delay of n frames means delivery in frame n + 1: "late", sent first with delay 2, arrives in
// the third frame, after "again" in the first and "second", sent from inside the handler, in the
// second.
TEST_F(BridgeMessages, DeliveredInTheNextFramesMessagePhaseWithDelays) {
    SendMessage("Box", "Take", "late", 2);
    SendMessage("Box", "Take", "again");
    EXPECT_TRUE(got.empty());  // nothing is delivered at send time
    player.RunFrame();
    EXPECT_EQ(got, (std::vector<std::string>{"again"}));
    player.RunFrame();
    EXPECT_EQ(got, (std::vector<std::string>{"again", "second"}));
    player.RunFrame();
    EXPECT_EQ(got, (std::vector<std::string>{"again", "second", "late"}));
    EXPECT_EQ(MessageQueue::PendingCount(), 0u);
}

// Three ways to fail, logged in send order: no such object, a receiver that returns false, and a
// handler that throws. The throw must not escape RunFrame.
TEST_F(BridgeMessages, UnknownTargetsAreLoggedWithoutTheTextAndDropped) {
    Warnings w;
    SendMessage("Nobody", "Take", "token=secret");
    SendMessage("Box", "Missing", "token=secret");
    SendMessage("Box", "Boom", "x");
    player.RunFrame();
    EXPECT_TRUE(got.empty());
    // Must stop the test on a mismatch, since the lines below index up to 2.
    ASSERT_EQ(w.lines.size(), 3u);
    EXPECT_NE(w.lines[0].find("Nobody"), std::string::npos);
    EXPECT_NE(w.lines[1].find("Missing"), std::string::npos);
    EXPECT_NE(w.lines[2].find("handler failed"), std::string::npos);
    for (const auto& l : w.lines) EXPECT_EQ(l.find("secret"), std::string::npos);
}

namespace {
class Greeter : public JavaClassImpl {
public:
    JavaValue CallStatic(std::string_view cls, std::string_view method, const JavaArgs& args) override {
        if (method == "hello") return std::string("hi ") + std::get<std::string>(args.at(0));
        if (method == "count") return static_cast<std::int32_t>(args.size());
        // Unknown methods go to the base class, which the test relies on to raise the Java
        // exception.
        return JavaClassImpl::CallStatic(cls, method, args);
    }
};
}  // namespace

TEST(JavaBridge, ClassesByNameAndCallsAsJavaWouldFail) {
    try {
        AndroidJavaClass missing("com.example.Missing");
        FAIL() << "loading an unknown class must throw";
    } catch (const AndroidJavaException& e) {
        EXPECT_STREQ(e.what(), "java.lang.ClassNotFoundException: com.example.Missing");
    }
    JavaRegistry::Register("com.example.Greeter", std::make_shared<Greeter>());
    AndroidJavaClass g("com.example.Greeter");
    EXPECT_EQ(g.CallStatic<std::string>("hello", "you"), "hi you");
    // Four arguments of mixed types are packed into one JavaArgs, so "count" returns 4.
    EXPECT_EQ(g.CallStatic<std::int32_t>("count", 1, true, 2.5, std::string("s")), 4);
    // The method exists and returns a string; it is the conversion to bool that throws.
    EXPECT_THROW(g.CallStatic<bool>("hello", "you"), AndroidJavaException);   // wrong return type
    EXPECT_THROW(g.CallStatic<void>("nothing"), AndroidJavaException);        // no such method
    EXPECT_THROW(g.GetStatic<JavaRef>("field"), AndroidJavaException);        // no such field
    EXPECT_THROW(AndroidJavaObject().Call("x"), AndroidJavaException);         // null object
    // The registry is shared by the whole process, so the entry is removed here; the name then
    // fails to load again.
    JavaRegistry::Unregister("com.example.Greeter");
    EXPECT_THROW(AndroidJavaClass("com.example.Greeter"), AndroidJavaException);
}
