// Texts from outside (chat lines, server notices, content) laid out with rich-text tags: the first bytes
// pick the settings, the rest is the text. Checks the layout's own promises: one character per byte plus
// the end cursor, quads in groups of four, glyph indices in range, line starts increasing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/log/Debug.h"
#include "engine/text/FontFace.h"
#include "engine/text/TextGenerator.h"

namespace {

std::shared_ptr<engine::FontFace> Font() {
    static auto face = engine::FontFace::FromFile(VORN_SOURCE_DIR "/tests/fixtures/fonts/DejaVuSans-subset.ttf").value_or(nullptr);
    return face;
}

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = (engine::Debug::SetConsoleQuiet(true), true);
    (void)quiet;
    if (size < 4 || !Font()) return 0;
    engine::TextGenerationSettings s;
    s.font = Font();
    s.fontSize = 1 + data[0] % 64;
    s.textAnchor = static_cast<engine::TextAnchor>(data[1] % 9);
    s.horizontalOverflow = static_cast<engine::HorizontalWrapMode>(data[1] / 9 % 2);
    s.verticalOverflow = static_cast<engine::VerticalWrapMode>(data[1] / 18 % 2);
    s.generationExtents = {static_cast<float>(data[2]) * 2, static_cast<float>(data[3]) * 4};
    s.lineSpacing = 0.5f + (data[0] >> 6) * 0.5f;
    s.scaleFactor = 1 + (data[2] & 1);
    const std::string_view text(reinterpret_cast<const char*>(data + 4), size - 4);
    engine::TextGenerator gen;
    Check(gen.Populate(text, s));
    Check(gen.characterCount() == static_cast<int>(text.size()) + 1);
    Check(gen.verts().size() % 4 == 0);
    const int quads = static_cast<int>(gen.verts().size() / 4);
    for (const auto& c : gen.characters()) Check(c.glyph >= -1 && c.glyph < quads);
    for (int i = 1; i < gen.lineCount(); ++i) Check(gen.lines()[i].startCharIdx > gen.lines()[i - 1].startCharIdx);
    Check(gen.characterCountVisible() <= static_cast<int>(text.size()));
    (void)gen.GetPreferredWidth(text, s);
    (void)gen.GetPreferredHeight(text, s);
    return 0;
}
