// Chat text speed. MotionTextChat.Create on a 200-character chat line with 10 emoticons (replacement,
// layout, placeholders kept whole, 10 images, animations) against laying out the same line without its
// markup once, in the same run; and Create on a 1 MB hostile line (openings that never close, unknown and
// known emoticons, broken links), which is cut to the chat bound before its markup is read. BM_Interleaved
// times the two in turns (the figure to read on a busy machine).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "RatioReporter.h"
#include "engine/core/Screen.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Debug.h"
#include "engine/text/FontFace.h"
#include "engine/text/TextGenerator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shell/resources/AtlasUtil.h"
#include "shell/ui/MotionTextChat.h"

namespace {

std::shared_ptr<engine::FontFace> Font() {
    static auto face = engine::FontFace::FromFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf").value_or(nullptr);
    return face;
}

// 200 characters of chat words with 10 emoticons (half of them animated frame names) after every other word.
std::string ChatLine(bool markup) {
    const char* words[] = {"hello", "anyone", "up", "for", "the", "dragon", "raid", "tonight", "bring", "potions"};
    std::string s;
    std::size_t plain = 0;
    for (int i = 0, emoticons = 0; plain < 200; ++i) {
        const std::string w = std::string(words[i % 10]) + " ";
        s += w;
        plain += w.size();
        if (i % 2 == 1 && emoticons < 10) {
            ++emoticons;
            if (markup) s += emoticons % 2 ? "<spt>e1_01</spt> " : "<spt>smile</spt> ";
        }
    }
    return s;
}

std::string Hostile() {
    std::string s;
    while (s.size() < (1u << 20)) s += "<spt>nope</spt><spt>e1_01</spt><a=<a=x><spt>\xE4\xBD\xA0<del><color=#00000000>__";
    return s;
}

struct Scene {
    engine::Text* text = nullptr;
    vorn::MotionTextChat* chat = nullptr;
    Scene() {
        engine::Debug::SetConsoleQuiet(true);
        engine::World::Get().Reset();
        engine::Screen::SetSize(400, 300);
        auto* canvas = engine::GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        auto texture = std::make_shared<engine::Texture2D>(24, 24);
        auto& dic = vorn::AtlasUtil::_atlasDic["chatface"];
        for (const char* name : {"e1_01", "e1_02", "e1_03", "smile"})
            dic[name] = engine::Sprite::Create(texture, {0, 0, 24, 24});
        auto* go = engine::GameObject::Create("Chat", canvas->transform());
        go->AddComponent<engine::RectTransform>()->sizeDelta({300, 280});
        text = go->AddComponent<engine::Text>();
        text->fontFace(Font());
        text->fontSize(20);
        chat = go->AddComponent<vorn::MotionTextChat>();
    }
    ~Scene() { engine::World::Get().Reset(); }
};

void BM_PlainChatLineLayout(benchmark::State& state) {
    if (!Font()) return state.SkipWithError("DejaVuSans.ttf not installed");
    Scene scene;
    const std::string line = ChatLine(false);
    const auto settings = scene.text->GetGenerationSettings({300, 280});
    engine::TextGenerator gen;
    gen.Populate(line, settings);  // glyphs rasterised once, as a running game has them
    for (auto _ : state) {
        gen.Populate(line, settings);
        benchmark::DoNotOptimize(gen.characters().data());
    }
}

void Create(benchmark::State& state, const std::string& line) {
    if (!Font()) return state.SkipWithError("DejaVuSans.ttf not installed");
    Scene scene;
    scene.text->text(line);
    scene.chat->Create([](const std::string&) {}, 1);
    for (auto _ : state) {
        scene.text->text(line);
        scene.chat->Create([](const std::string&) {}, 1);
        benchmark::DoNotOptimize(scene.text->text().data());
    }
    state.counters["emoticons"] = static_cast<double>(scene.chat->m_motionList.size());
}

void BM_MotionTextChatCreate(benchmark::State& state) { Create(state, ChatLine(true)); }

// A Create and a plain layout in turns, so a busy machine slows both alike.
void BM_Interleaved(benchmark::State& state) {
    if (!Font()) return state.SkipWithError("DejaVuSans.ttf not installed");
    Scene scene;
    const std::string markup = ChatLine(true), line = ChatLine(false);
    const auto settings = scene.text->GetGenerationSettings({300, 280});
    engine::TextGenerator gen;
    gen.Populate(line, settings);
    scene.text->text(markup);
    scene.chat->Create([](const std::string&) {}, 1);
    double create = 0, plain = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        scene.text->text(markup);
        scene.chat->Create([](const std::string&) {}, 1);
        benchmark::DoNotOptimize(scene.text->text().data());
        const auto t1 = Clock::now();
        gen.Populate(line, settings);
        benchmark::DoNotOptimize(gen.characters().data());
        const auto t2 = Clock::now();
        create += std::chrono::duration<double>(t1 - t0).count();
        plain += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["create_us"] = create * 1e6 / static_cast<double>(state.iterations());
    state.counters["plain_us"] = plain * 1e6 / static_cast<double>(state.iterations());
    state.counters["create_over_plain"] = create / plain;
}
void BM_MotionTextChatCreateHostile1MB(benchmark::State& state) { Create(state, Hostile()); }

BENCHMARK(BM_PlainChatLineLayout)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MotionTextChatCreate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MotionTextChatCreateHostile1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Interleaved)->Unit(benchmark::kMicrosecond)->MinTime(2);

}  // namespace

int main(int argc, char** argv) {
    return vorn::bench::RunWithRatios(argc, argv, {{"BM_MotionTextChatCreate", "BM_PlainChatLineLayout"}});
}
