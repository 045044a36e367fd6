// Chat text: emoticon markup in → text with placeholders, emoticon images over them, link click areas out;
// placement checked on the layout in the cases chat lines bring (wrapping, mixed scripts, emoji and
// combining marks, right-to-left runs, a placeholder at a line end, a link over two lines); hostile lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/lua/LuaEnv.h"
#include "engine/text/TextGenerator.h"
#include "shell/host/binding/LuaApi.h"
#include "shell/ui/MotionText.h"
#include "shell/ui/MotionLayout.h"
#include "shell/ui/MotionTextChat.h"
#include "shell/ui/OccupyScanner.h"
#include "shell/ui/UGUIClickHandler.h"
#include "shell/ui/UIEventListener.h"
#include "shell/ui/UISpriteAnimation.h"
#include "MotionTextFixture.h"

namespace vorn::test {
namespace {

using engine::Color32;
using engine::GameObject;
using engine::Vector2;

class ChatText : public MotionTextFixture {
protected:
    void SetUp() override {
        MotionTextFixture::SetUp();
        e1_01_ = SolidSprite("e1_01", 24, 24, {255, 0, 0, 255});
        e1_02_ = SolidSprite("e1_02", 24, 24, {0, 255, 0, 255});
        AddAtlas("chatface", {e1_01_, e1_02_, SolidSprite("e1_03", 24, 24, {0, 0, 255, 255}),
                              SolidSprite("smile", 20, 20, {255, 255, 0, 255})});
    }
    MotionTextChat* Chat(const std::string& markup, float width, std::shared_ptr<engine::FontFace> font = LatinFont()) {
        text_ = MakeText({width, 280}, 20, std::move(font));
        text_->text(markup);
        auto* chat = text_->gameObject()->AddComponent<MotionTextChat>();
        return chat;
    }
    // "[24]" in an expected text stands for the placeholder of a sprite 24 units wide.
    std::string Expand(const std::string& expected, const MotionTextChat& chat) const {
        std::string out;
        for (std::size_t i = 0; i < expected.size();) {
            const std::size_t close = expected.find(']', i);
            if (expected[i] == '[' && close != std::string::npos) {
                const float w = std::stof(expected.substr(i + 1, close - i - 1));
                out += chat.GetOccupyByWidth(w);
                i = close + 1;
            } else {
                out += expected[i++];
            }
        }
        return out;
    }

    // Every placeholder run lies on one line (or starts its line when wider than one), and every emoticon
    // image is centred over its run, inside the run's line band.
    void ExpectEmoticonsOverTheirRuns(const MotionTextChat& chat) {
        const engine::TextGenerator& gen = text_->cachedTextGenerator();
        const auto runs = OccupyScanner::Chat(text_->text());
        const auto images = ChildrenNamed(text_, "motion");
        ASSERT_EQ(images.size(), runs.size()) << text_->text();
        const auto& lines = gen.lines();
        const auto& chars = gen.characters();
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const int first = static_cast<int>(runs[i].runStart);
            const int last = first + static_cast<int>(runs[i].runLength) - 1;
            const int line = MotionLayout::GetLineIndex(lines, first);
            EXPECT_TRUE(MotionLayout::GetLineIndex(lines, last) == line || MotionLayout::StartsLine(gen, runs[i].index))
                << "run " << i << " split in " << text_->text();
            const float left = chars[static_cast<std::size_t>(first)].cursorPos.x;
            const float right = chars[static_cast<std::size_t>(last)].cursorPos.x + chat.m_occupyPixelWidth;
            const engine::Rect r = LocalRect(images[i]);
            EXPECT_NEAR(r.x + r.width / 2, (left + right) / 2, 0.5f) << "emoticon " << i;
            const float top = lines[static_cast<std::size_t>(line)].topY;
            const float mid = r.y + r.height / 2;
            EXPECT_LE(mid, top) << "emoticon " << i;
            EXPECT_GE(mid, top - lines[static_cast<std::size_t>(line)].height) << "emoticon " << i;
        }
    }

    engine::Text* text_ = nullptr;
    std::shared_ptr<engine::Sprite> e1_01_, e1_02_;
};

struct ChatCase {
    std::string markup;
    std::string expected;                  // "[w]" = the placeholder of a sprite w wide
    std::vector<std::string> emoticons;    // image objects, in order
    std::vector<bool> animated;
    std::vector<std::string> errors;
};

TEST_F(ChatText, MarkupInPlaceholdersAndEmoticonsOut) {
    const std::vector<ChatCase> cases = {
        {"hi <spt>e1_01</spt>", "hi [24]", {"motione1_01"}, {true}, {}},
        {"<spt>smile</spt>", "[20]", {"motionsmile"}, {false}, {}},
        {"<spt>nope</spt> ok", "nope ok", {}, {}, {"MontionTextChat图集路径错误:nope"}},
        {"<spt>e1_01</spt><spt>smile</spt>!", "[24][20]!", {"motione1_01", "motionsmile"}, {true, false}, {}},
        {"a <spt></spt> b", "a <spt></spt> b", {}, {}, {}},
        {"<spt>e1_01\n</spt>", "<spt>e1_01\n</spt>", {}, {}, {}},
        {"<a=k>go</a> <spt>smile</spt>", "go [20]", {"motionsmile"}, {false}, {}},
    };
    for (const ChatCase& c : cases) {
        SCOPED_TRACE(c.markup);
        errors_.clear();
        MotionTextChat* chat = Chat(c.markup, 380);
        chat->Create(nullptr, 1);
        EXPECT_EQ(text_->text(), Expand(c.expected, *chat));
        std::vector<std::string> names;
        std::vector<bool> animated;
        for (GameObject* go : ChildrenNamed(text_, "motion")) {
            names.push_back(go->name());
            animated.push_back(go->GetComponent<UISpriteAnimation>() != nullptr);
        }
        EXPECT_EQ(names, c.emoticons);
        EXPECT_EQ(animated, c.animated);
        EXPECT_EQ(errors_, c.errors);
        ExpectEmoticonsOverTheirRuns(*chat);
        engine::Object::DestroyImmediate(text_->gameObject());
    }
}

TEST_F(ChatText, FrameEmoticonsCycleAtEightFramesPerSecond) {
    Chat("hi <spt>e1_01</spt>", 380)->Create(nullptr, 1);
    auto* image = ChildrenNamed(text_, "motion").at(0)->GetComponent<engine::Image>();
    auto* anim = image->GetComponent<UISpriteAnimation>();
    EXPECT_EQ(anim->frameCount(), 3);  // e1_01, e1_02, e1_03; not "smile"
    EXPECT_EQ(anim->mFPS, 8);
    EXPECT_EQ(image->sprite(), e1_01_);
    Frames(7);  // 7/60 s < 1/8 s
    EXPECT_EQ(image->sprite(), e1_01_);
    Frames(1);
    EXPECT_EQ(image->sprite(), e1_02_);
    Frames(16);  // two frames on: past e1_03 and back to the first
    EXPECT_EQ(image->sprite(), e1_01_);
}

struct PlacementCase {
    std::string name;
    std::string markup;
    float width;
    bool cjk;
};

TEST_F(ChatText, EmoticonsSitOnTheirPlaceholdersWhereverTheLayoutPutsThem) {
    const std::string row = "<spt>e1_01</spt><spt>smile</spt><spt>e1_01</spt><spt>smile</spt>";
    const std::vector<PlacementCase> cases = {
        {"adjacent emoticons wrap as one long word", row + row + row, 90, false},
        {"mixed CJK and Latin", "你好<spt>smile</spt>世界hello<spt>e1_01</spt>你好世界你好世界", 120, true},
        {"CJK punctuation after an emoticon", "你好世界<spt>smile</spt>，你好", 100, true},
        {"combining mark and emoji",
         "e\xCC\x81 \xF0\x9F\x98\x80<spt>smile</spt> x \xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD<spt>e1_01</spt>", 200, false},
        {"right-to-left run as laid out", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D <spt>smile</spt> abc <spt>e1_01</spt>", 200, false},
        {"emoticon wider than the line", "<spt>e1_01</spt>", 10, false},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        MotionTextChat* chat = Chat(c.markup, c.width, c.cjk ? CjkFont() : LatinFont());
        chat->Create(nullptr, 1);
        ExpectEmoticonsOverTheirRuns(*chat);
        engine::Object::DestroyImmediate(text_->gameObject());
    }
}

TEST_F(ChatText, PlaceholderAtALineEndMovesWholeToTheNextLine) {
    // A column that ends one and a half underscores after "abcdef": the word "abcdef" + placeholder is
    // longer than the line, so the layout alone would cut the placeholder after its first "_".
    engine::Text* probe = MakeText({400, 100}, 20, LatinFont());
    engine::TextGenerator gen;
    const auto settings = probe->GetGenerationSettings({400, 100});
    const float width = gen.GetPreferredWidth("abcdef", settings) + 1.5f * gen.GetPreferredWidth("_", settings);
    engine::Object::DestroyImmediate(probe->gameObject());
    MotionTextChat* chat = Chat("abcdef<spt>e1_01</spt> <a=k>x</a>", width);
    chat->Create([](const std::string&) {}, 1);
    EXPECT_EQ(text_->text().substr(0, 7), "abcdef\n");
    EXPECT_EQ(chat->m_link_list.at(0).center, static_cast<int>(text_->text().rfind('x')));  // moved with the text
    ExpectEmoticonsOverTheirRuns(*chat);
    const auto& lines = text_->cachedTextGenerator().lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1].startCharIdx, 7);
}

TEST_F(ChatText, LinkOverTwoLinesHasTwoClickAreasThatBothCallBack) {
    MotionTextChat* chat = Chat("see <a=item42>the long sword of fire</a> now", 150);
    std::vector<std::string> keys;
    chat->Create([&](const std::string& k) { keys.push_back(k); }, 1);
    EXPECT_EQ(text_->text(), "see the long sword of fire now");
    const auto areas = ChildrenNamed(text_, "link_0");
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(ChildrenNamed(text_, "under0").size(), 2u);
    EXPECT_EQ(chat->m_link_list.at(0).value.size(), 2u);
    // Each glyph of the phrase is inside one of the areas.
    const std::size_t start = text_->text().find("the"), end = text_->text().find(" now");
    for (std::size_t i = start; i < end; ++i) {
        if (text_->text()[i] == ' ') continue;
        const Vector2 p = GlyphCentre(text_, i);
        EXPECT_TRUE(Contains(LocalRect(areas[0]), p) || Contains(LocalRect(areas[1]), p)) << "character " << i;
    }
    EXPECT_FALSE(Contains(LocalRect(areas[0]), GlyphCentre(text_, 0)));  // "see" is not part of the link
    Tap(GlyphCentre(text_, start));                            // first line
    Tap(GlyphCentre(text_, text_->text().find("fire") + 1));   // second line
    EXPECT_EQ(keys, (std::vector<std::string>{"item42", "item42"}));
    // The underline is in the text's own colour.
    EXPECT_EQ(ChildrenNamed(text_, "under0")[0]->GetComponent<engine::Image>()->color(), text_->color());
}

TEST_F(ChatText, ColouredLinkThroughTheEventListener) {
    MotionTextChat* chat = Chat("<a=k><color=#ff0000>red</color></a> x", 380);
    std::vector<std::string> keys;
    chat->Create([&](const std::string& k) { keys.push_back(k); }, 2);
    const auto areas = ChildrenNamed(text_, "link_0");
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0]->GetComponent<UGUIClickHandler>(), nullptr);
    ASSERT_NE(areas[0]->GetComponent<UIEventListener>(), nullptr);
    auto* under = ChildrenNamed(text_, "under0").at(0);
    EXPECT_EQ(under->GetComponent<engine::Image>()->color(), (engine::Color{1, 0, 0, 1}));
    // The area starts at the first visible character, after the colour tag.
    EXPECT_NEAR(LocalRect(under).x, text_->cachedTextGenerator().characters()[15].cursorPos.x, 0.01f);
    Tap(GlyphCentre(text_, 16));
    EXPECT_EQ(keys, std::vector<std::string>{"k"});
}

TEST_F(ChatText, LinksWithoutKeysOrPhrasesKeepTheOthersInPlace) {
    MotionTextChat* chat = Chat("<a>free</a> <a=k></a><a=two>next</a> end", 380);
    std::vector<std::string> keys;
    chat->Create([&](const std::string& k) { keys.push_back(k); }, 1);
    EXPECT_EQ(text_->text(), "free next end");
    EXPECT_EQ(ChildrenNamed(text_, "link_0").size(), 1u);  // no key: an area, but its click is ignored
    EXPECT_TRUE(ChildrenNamed(text_, "link_1").empty());   // empty phrase: none
    ASSERT_EQ(ChildrenNamed(text_, "link_2").size(), 1u);
    EXPECT_EQ(chat->m_link_list.at(2).center, 5);          // "<a>" removes 7 characters, not 8
    Tap(GlyphCentre(text_, 1));
    Tap(GlyphCentre(text_, 6));
    EXPECT_EQ(keys, std::vector<std::string>{"two"});
}

TEST_F(ChatText, PlaceholdersTypedByAPlayerGetNoEmoticonOfTheirOwn) {
    MotionTextChat* chat = Chat("<color=#00000000>__</color><color=#00000000>_</color> <spt>smile</spt>", 380);
    chat->Create(nullptr, 1);
    EXPECT_EQ(text_->text().substr(0, 17), "<color=#00000001>");
    EXPECT_EQ(OccupyScanner::Chat(text_->text()).size(), 1u);
    ExpectEmoticonsOverTheirRuns(*chat);  // the smile sits on its own placeholder, not on the typed one
}

TEST_F(ChatText, ClearImagesRemovesEmoticonsAreasAndUnderlines) {
    MotionTextChat* chat = Chat("<spt>smile</spt> <a=k>go</a>", 380);
    chat->Create([](const std::string&) {}, 1);
    EXPECT_EQ(text_->transform()->childCount(), 3);
    chat->ClearImages();
    EXPECT_EQ(text_->transform()->childCount(), 0);
    // The markup was consumed: a second Create on the same text finds no emoticon to place.
    chat->Create([](const std::string&) {}, 1);
    EXPECT_TRUE(ChildrenNamed(text_, "motion").empty());
}

// What a Create leaves under a text, child by child, as a script can see it.
struct ChildView {
    std::string name;
    bool active = true;
    bool animated = false;
    int components = 0;
    int children = 0;
    engine::Color color;
    engine::Rect rect;
    engine::Vector3 position;
    const engine::Sprite* frame = nullptr;  // the atlas frame an animation shows, when it has one
    bool operator==(const ChildView&) const = default;
};

std::vector<ChildView> Children(engine::Text* text) {
    std::vector<ChildView> out;
    for (int i = 0; i < text->transform()->childCount(); ++i) {
        GameObject* go = text->transform()->GetChild(i)->gameObject();
        auto* image = go->GetComponent<engine::Image>();
        auto* animation = go->GetComponent<UISpriteAnimation>();
        out.push_back({go->name(), go->activeSelf(), animation != nullptr, static_cast<int>(go->components().size()),
                       go->transform()->childCount(), image ? image->color() : engine::Color{},
                       static_cast<engine::RectTransform*>(go->transform())->rect(), go->transform()->localPosition(),
                       animation && image ? image->sprite().get() : nullptr});
    }
    return out;
}

TEST_F(ChatText, ASecondCreateLeavesWhatAFreshOneWould) {
    struct Case {
        std::string first, second;
        std::function<void(engine::Text*)> script;  // what a script does to the children between the two
        int reused;                                 // emoticon objects of the first Create carried over
    };
    auto child = [](engine::Text* t, int i) { return t->transform()->GetChild(i)->gameObject(); };
    const std::vector<Case> cases = {
        {"a <spt>e1_01</spt> b <spt>smile</spt>", "<spt>smile</spt> <spt>e1_02</spt> <spt>smile</spt> <a=k>go</a>",
         nullptr, 2},
        {"<spt>e1_01</spt><spt>e1_01</spt><spt>smile</spt> <a=k>x</a>", "<spt>e1_03</spt> end", nullptr, 1},
        {"<spt>smile</spt><spt>smile</spt><spt>smile</spt><spt>smile</spt>",
         "<spt>e1_01</spt><spt>smile</spt><spt>smile</spt><spt>smile</spt>",
         [&](engine::Text* t) {
             engine::Object::Destroy(child(t, 0));
             child(t, 1)->GetComponent<engine::Image>()->color({0, 0, 1, 0.5f});
             child(t, 1)->SetActive(false);
             engine::GameObject::Create("badge", child(t, 2)->transform());
             child(t, 3)->AddComponent<UIEventListener>();
         },
         1},
        {"<spt>smile</spt> <spt>e1_01</spt>", "<spt>e1_02</spt> <spt>e1_02</spt>",
         [&](engine::Text* t) { child(t, 0)->transform()->SetAsLastSibling(); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first + " then " + c.second);
        MotionTextChat* chat = Chat(c.first, 380);
        chat->Create([](const std::string&) {}, 1);
        engine::Text* again = text_;
        if (c.script) c.script(again);
        std::vector<int> before;
        for (GameObject* go : ChildrenNamed(again, "motion")) before.push_back(go->GetInstanceID());
        again->text(c.second);
        chat->Create([](const std::string&) {}, 1);

        Chat(c.second, 380)->Create([](const std::string&) {}, 1);
        EXPECT_EQ(Children(again), Children(text_));
        EXPECT_EQ(again->text(), text_->text());
        int reused = 0;
        for (GameObject* go : ChildrenNamed(again, "motion"))
            reused += std::count(before.begin(), before.end(), go->GetInstanceID());
        EXPECT_EQ(reused, c.reused);
        Frames(1);  // what a script gave to Destroy goes now, and takes nothing of the new Create with it
        EXPECT_EQ(Children(again), Children(text_));
        engine::Object::DestroyImmediate(again->gameObject());
        engine::Object::DestroyImmediate(text_->gameObject());
    }
}

TEST_F(ChatText, HostileLinesAreCutAndShownAsText) {
    std::string hostile;
    while (hostile.size() < (1u << 20)) hostile += "<spt>nope</spt><spt>e1_01</spt><a=<a=x><spt>\xE4\xBD\xA0";
    MotionTextChat* chat = Chat(hostile, 300);
    chat->Create([](const std::string&) {}, 1);
    const std::string cut(MotionTextChat::Bounded(hostile));
    EXPECT_LE(cut.size(), MotionTextChat::MAX_TEXT_LENGTH);
    EXPECT_EQ(cut, hostile.substr(0, cut.size()));
    EXPECT_NE(text_->text().find("nope"), std::string::npos);  // unknown names stay as text
    const auto shown = ChildrenNamed(text_, "motion").size();
    EXPECT_GT(shown, 0u);
    EXPECT_LE(shown, chat->m_motionList.size());  // those on lines the rectangle cuts off get none
    // Never cut inside a character: the line ends before a character that would not fit whole.
    const std::string ni = "\xE4\xBD\xA0";
    EXPECT_EQ(MotionTextChat::Bounded(std::string(4094, 'a') + ni + ni).size(), 4094u);
    EXPECT_EQ(MotionTextChat::Bounded(std::string(4093, 'a') + ni + ni).size(), 4096u);
}

TEST_F(ChatText, ScriptsCreateWithALinkFunction) {
    MotionTextChat* chat = Chat("<spt>smile</spt> <a=quest7>accept</a>", 380);
    auto* motion = text_->gameObject()->AddComponent<MotionText>();
    engine::LuaEnv env;
    BindLuaApi(env);
    env.SetGlobal("chat", chat);
    env.SetGlobal("motion", motion);
    ASSERT_TRUE(env.DoString("clicked = nil\n"
                             "chat:Create(function(key) clicked = key end, 1)\n"
                             "motion.IsUnderLine = true\n"
                             "motion.deLineTxtColor = Color(1, 0, 0, 1)\n"
                             "motion.defaultColorLineAtlasName = 'line'\n"));
    EXPECT_TRUE(motion->IsUnderLine);
    EXPECT_EQ(motion->deLineTxtColor, (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(motion->defaultColorLineAtlasName, "line");
    ASSERT_EQ(ChildrenNamed(text_, "link_0").size(), 1u);
    Tap(GlyphCentre(text_, text_->text().find("accept") + 2));
    EXPECT_EQ(env.GetGlobal<std::string>("clicked"), "quest7");
    ASSERT_TRUE(env.DoString("chat:ClearImages()"));
    EXPECT_EQ(text_->transform()->childCount(), 0);
}

}  // namespace
}  // namespace vorn::test
