// Text layout speed: a 2,000-character rich text wrapped in a 300-pixel column (µs per layout and glyph
// quads per second). Baseline in the same run: the same text with its tags removed (the same glyphs), so
// the ratio of the two is the cost of the tags.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/text/FontFace.h"
#include "engine/text/RichText.h"
#include "engine/text/TextGenerator.h"

namespace {

std::shared_ptr<engine::FontFace> Font() {
    static auto face = engine::FontFace::FromFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf").value_or(nullptr);
    return face;
}

std::string RichText() {
    const char* words[] = {"quest", "sword", "dragon", "village", "gold", "potion", "shield", "castle"};
    std::string s;
    for (int i = 0; s.size() < 2000; ++i) {
        const std::string w = words[i % 8];
        if (i % 5 == 0) s += "<color=#ffcc00>" + w + "</color> ";
        else if (i % 7 == 0) s += "<b>" + w + "</b> ";
        else if (i % 11 == 0) s += "<size=24>" + w + "</size> ";
        else s += w + " ";
    }
    s.resize(2000);
    return s;
}

std::string WithoutTags(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (auto tag = engine::ParseRichTextTag(text, i)) {
            i += tag->length;
        } else {
            out += text[i++];
        }
    }
    return out;
}

engine::TextGenerationSettings Settings() {
    engine::TextGenerationSettings s;
    s.font = Font();
    s.fontSize = 18;
    s.generationExtents = {300, 4000};
    s.verticalOverflow = engine::VerticalWrapMode::Overflow;
    return s;
}

void Layout(benchmark::State& state, bool tags) {
    if (!Font()) {
        state.SkipWithError("DejaVuSans.ttf not installed");
        return;
    }
    const std::string text = tags ? RichText() : WithoutTags(RichText());
    const auto settings = Settings();
    engine::TextGenerator gen;
    gen.Populate(text, settings);  // glyphs rasterised once, as a running game has them
    std::size_t quads = 0;
    for (auto _ : state) {
        gen.Populate(text, settings);
        quads += gen.verts().size() / 4;
        benchmark::DoNotOptimize(gen.verts().data());
    }
    state.counters["lines"] = gen.lineCount();
    state.counters["quads_per_s"] = benchmark::Counter(static_cast<double>(quads), benchmark::Counter::kIsRate);
}

void BM_RichText2000Wrapped(benchmark::State& state) { Layout(state, true); }
void BM_PlainText2000Wrapped(benchmark::State& state) { Layout(state, false); }

BENCHMARK(BM_PlainText2000Wrapped)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RichText2000Wrapped)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
