/*
 * Turns a text with sprite, struck-through and link markup into plain rich text plus objects laid
 * over it. Create drives the pass: sprites and struck-through phrases become numbered runs of
 * invisible underscores, links shrink to their phrase, line feeds make room for tall content, and
 * the character positions of the last layout tell where the objects go. The number in a
 * placeholder is an index into m_motionList, which leads from the scanned text back to its sprite
 * or phrase. Positions fit only the text last laid out, so an edit needs a new Layout before they
 * are read.
 */
#include "shell/ui/MotionText.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/assets/Sprite.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/text/Format.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shell/common/Log.h"
#include "shell/resources/AtlasUtil.h"
#include "shell/ui/MotionLayout.h"
#include "shell/ui/MotionLinks.h"
#include "shell/ui/UGUIClickHandler.h"
#include "shell/ui/UGUITools.h"

namespace vorn {

namespace {

// A Ref gives null once its object is gone, so objects destroyed elsewhere in the meantime are
// skipped.
void DestroyAll(std::vector<engine::Ref<engine::GameObject>>& objects) {
    for (auto& o : objects)
        if (engine::GameObject* go = o.get()) engine::Object::DestroyImmediate(go);
    objects.clear();
}

// Rounds up so that, below the cap, a placeholder is at least as wide as its content: 6.4 gives 7.
// The cap is applied while the value is still a double, since converting one beyond the range of
// int is undefined.
int OccupyCount(double count) {
    if (!(count > 0)) return 0;  // also NaN
    return static_cast<int>(std::min(std::ceil(count), static_cast<double>(MotionText::MAX_OCCUPY_COUNT)));
}

}  // namespace

int MotionText::FontSize() const { return m_text ? m_text->fontSize() : 0; }

// Destroys the click areas as well as the entries. The offset goes back to 0 with them, because it
// counts the markup removed for the links of one pass.
void MotionText::ClearLinks() {
    for (MotionLink& link : m_link_list) DestroyAll(link.value);
    m_link_list.clear();
    linkOffect = 0;
}

void MotionText::ClearImages() { DestroyAll(m_imageList); }
void MotionText::ClearTexts() { DestroyAll(m_textList); }

// Only the first "_" splits, so "ui_icon_gold" gives atlas "ui" and name "icon_gold". A key
// without "_" is all atlas, with an empty name.
std::pair<std::string, std::string> MotionText::AtlasAndName(const std::string& motionKey) {
    const std::size_t cut = motionKey.find('_');
    if (cut == std::string::npos) return {motionKey, {}};
    return {motionKey.substr(0, cut), motionKey.substr(cut + 1)};
}

// Returns a new sprite over the same texture and rectangle with its pivot in the middle, or null
// after logging when the atlas has no such sprite.
std::shared_ptr<engine::Sprite> MotionText::GetMotionSprite(const std::string& motionKey) {
    const auto [atlas, name] = AtlasAndName(motionKey);
    const auto sprite = AtlasUtil::GetSprite(atlas, name);
    if (!sprite) {
        Log::Error("MontionText图集路径错误:" + atlas + "," + name);
        return nullptr;
    }
    return engine::Sprite::Create(sprite->sharedTexture(), sprite->rect(), {0.5f, 0.5f}, sprite->pixelsPerUnit());
}

// The index is written as six decimal digits where the red, green and blue belong, and the alpha
// 00 hides the run: index 3 with three characters gives "<color=#00000300>___</color>". A count of
// 0 gives no placeholder at all.
std::string MotionText::GetOccupy(int occupyCount, int index) {
    if (occupyCount <= 0) return {};
    std::string s = engine::Format("<color=#{0:D6}00>", index);
    s.append(static_cast<std::size_t>(occupyCount), OCCUPY_CHAR[0]);
    s += OCCUPY_SUF_STR;
    return s;
}

// The line feeds that make room for a sprite: height 60 at font size 20 is 3 lines, so 3 feeds
// with offset 0 and 2 with offset -1. Heights up to half the font size round to 0 and add nothing.
std::string MotionText::GetEnterByHeight(float spriteHeight, int offset) const {
    const int size = FontSize();
    if (size <= 0) return {};
    const double r = std::nearbyint(static_cast<double>(spriteHeight) / size);  // halves to the even neighbour
    if (!(r > 0)) return {};
    const double feeds = std::min(r + offset, 1000.0);
    return feeds > 0 ? std::string(static_cast<std::size_t>(feeds), '\n') : std::string();
}

int MotionText::GetLineIndex(const std::vector<engine::UILineInfo>& lines, int charIndex) {
    return MotionLayout::GetLineIndex(lines, charIndex);
}

// With _spriteType 0 the pixel size stands. Otherwise the height follows the font and the width
// keeps the proportions: 64 x 32 at _scale 1.5 and font size 20 becomes 60 x 30. A sprite without
// height is returned as it is, which avoids dividing by 0.
engine::Vector2 MotionText::SpriteSize(const engine::Sprite& sprite) const {
    const float w = sprite.rect().width, h = sprite.rect().height;
    if (_spriteType == 0 || h <= 0) return {w, h};
    const float height = _scale * static_cast<float>(FontSize());
    return {w * height / h, height};
}

// An unknown key stays in the text as plain words and gets no entry. For a known one the entry is
// added first, so its index is the list's size less one. A 64 wide sprite with a 10 pixel
// underscore at 2 pixels per unit needs 64 / 5 = 12.8, so 13 characters.
std::string MotionText::OnMatchMotionKey(const MarkupMatch& match) {
    const std::string key(match.key);
    auto sprite = GetMotionSprite(key);
    if (!sprite) return key;
    m_motionList.push_back({key, TYPE_SPRITE});
    const float ppu = m_text->pixelsPerUnit();
    const double unit = m_occupyPixelWidth / ppu;
    const int count = unit > 0 ? OccupyCount(SpriteSize(*sprite).x / unit) : 0;
    return GetOccupy(count, static_cast<int>(m_motionList.size()) - 1);
}

// The phrase is measured at the full font size but drawn at _deleteLineScale, hence the factor:
// 195 pixels over a 10 pixel underscore is 19.5, times 0.8 is 15.6, so 16 characters. Both widths
// are in pixels, so pixelsPerUnit drops out.
std::string MotionText::OnMatchDelKey(const MarkupMatch& match) {
    const std::string phrase(match.key);
    m_motionList.push_back({phrase, TYPE_DEL});
    const float width = _textGen->GetPreferredWidth(phrase, _textGenSettings);
    const int count = m_occupyPixelWidth > 0 ? OccupyCount(width / m_occupyPixelWidth * _deleteLineScale) : 0;
    return GetOccupy(count, static_cast<int>(m_motionList.size()) - 1);
}

std::string MotionText::OnMatchLinkKey(const MarkupMatch& match) {
    // The match index counts the markup of earlier links, which the result no longer has. In
    // "ab<a=k>xy</a>cd<a=k>z</a>" the second link is found at 15; the first one lost 9 characters,
    // so its phrase starts at 6 in "abxycdz".
    m_link_list.emplace_back(std::string(match.key), static_cast<int>(match.index) - linkOffect,
                             std::string(match.phrase), std::vector<engine::Ref<engine::GameObject>>{});
    // What the replacement removes: "<a", the "=" when present, the key, ">" and "</a>".
    linkOffect += static_cast<int>(match.length - match.phrase.size());
    return std::string(match.phrase);
}

void MotionText::Layout(const std::string& text) { _textGen->Populate(text, _textGenSettings); }

// Can be called again: the objects and entries of the previous call go first, even when there
// turns out to be no text or font face to lay out.
void MotionText::Create(LinkCallBack link_callback, int spriteType, float scale, std::string userName) {
    _spriteType = spriteType;
    _scale = scale;
    m_userName = std::move(userName);
    ClearLinks();
    ClearImages();
    ClearTexts();
    m_motionList.clear();
    linkOffect = 0;
    m_OnLinkCallBack = std::move(link_callback);

    m_text = GetComponent<engine::Text>();
    if (!m_text || !m_text->fontFace()) return;
    const engine::RectTransform* rt = m_text->rectTransform();
    _textGen = &m_text->cachedTextGenerator();
    _textGenSettings = m_text->GetGenerationSettings(rt ? rt->rect().size() : engine::Vector2{});
    m_occupyPixelWidth = _textGen->GetPreferredWidth(OCCUPY_CHAR, _textGenSettings);

    std::string text = m_text->text();
    // Sprites go first, so a struck-through phrase is measured and stored with their placeholders
    // already in it. Links go last, because their start positions must count the placeholders that
    // stand before them.
    text = MarkupScanner::Replace(text, MarkupScanner::Sprites(text),
                                  [this](const MarkupMatch& m) { return OnMatchMotionKey(m); });
    text = MarkupScanner::Replace(text, MarkupScanner::StruckThrough(text),
                                  [this](const MarkupMatch& m) { return OnMatchDelKey(m); });
    text = MarkupScanner::Replace(text, MarkupScanner::Links(text),
                                  [this](const MarkupMatch& m) { return OnMatchLinkKey(m); });
    Layout(text);
    // A placeholder broken over two lines would have its ends at unrelated x positions, and
    // CreateMotion takes the middle between them.
    MotionLayout::KeepPlaceholdersWhole(text, OccupyScanner::Numbered(text), *_textGen,
                                        [this](const std::string& t) { Layout(t); }, m_link_list);
    AddLineHeights(text);
    Layout(text);
    m_text->text(text);
    for (const OccupyMatch& m : OccupyScanner::Numbered(text)) CreateMotion(m, nullptr);
    // Without a callback the links stay plain text, with neither click areas nor underlines.
    if (m_OnLinkCallBack) CreateLinkAreas();
}

// Takes the tallest content of each line and puts line feeds before that line. The generator must
// still hold the layout of this same text, since the line starts are used as positions in it.
void MotionText::AddLineHeights(std::string& text) {
    const auto& lines = _textGen->lines();
    std::map<int, float> needed;
    for (const OccupyMatch& m : OccupyScanner::Numbered(text)) {
        // The number is read back from the text, so it is checked before it is used as an index.
        if (m.number < 0 || m.number >= static_cast<int>(m_motionList.size())) continue;
        const MotionData& entry = m_motionList[static_cast<std::size_t>(m.number)];
        float height = 0;
        if (entry.type == TYPE_DEL) {
            height = static_cast<float>(FontSize());
        } else {
            const auto [atlas, name] = AtlasAndName(entry.key);
            if (auto sprite = AtlasUtil::GetSprite(atlas, name))
                height = _spriteType != 0 ? _scale * static_cast<float>(FontSize()) : sprite->rect().height;
        }
        const int line = GetLineIndex(lines, static_cast<int>(m.runStart));
        needed[line] = std::max(needed[line], height);
    }
    // Goes from the last line to the first, so that an insertion doesn't shift the line starts
    // still to be used.
    for (auto it = needed.rbegin(); it != needed.rend(); ++it) {
        if (it->first >= static_cast<int>(lines.size())) continue;
        const auto start = static_cast<std::size_t>(lines[static_cast<std::size_t>(it->first)].startCharIdx);
        // On a wrapped line the first feed only ends the line before it, so 3 feeds leave 2 empty
        // lines. At the start of the text or after a "\n" each feed makes an empty line, so one
        // fewer gives the same room.
        const int offset = start == 0 || text[start - 1] == '\n' ? -1 : 0;
        MotionLayout::Insert(text, start, GetEnterByHeight(it->second, offset), m_link_list);
    }
}

// For a placeholder inside a struck-through phrase, number and length are its own, while its
// position is counted from the start of the outer run.
void MotionText::CreateMotion(const OccupyMatch& match, const OccupyMatch* match2) {
    const OccupyMatch& own = match2 ? *match2 : match;
    if (own.number < 0 || own.number >= static_cast<int>(m_motionList.size())) return;
    const MotionData entry = m_motionList[static_cast<std::size_t>(own.number)];
    const std::size_t index = match.runStart + (match2 ? match2->index : 0);
    const std::size_t len = own.runLength;
    const auto& chars = _textGen->characters();
    // The character after the run is needed too, because its cursor position is the run's right
    // edge. A run from x 40 to 100 puts the object's middle at 70, and the font size below the
    // cursor is where its bottom edge goes.
    if (index + len >= chars.size()) return;
    const float ppu = m_text->pixelsPerUnit();
    const engine::Vector2 a = chars[index].cursorPos / ppu, b = chars[index + len].cursorPos / ppu;
    const engine::Vector2 anchor{(a.x + b.x) / 2, a.y - static_cast<float>(FontSize())};
    if (entry.type == TYPE_DEL) {
        CreateStruckThrough(entry, anchor, match);
        return;
    }
    auto sprite = GetMotionSprite(entry.key);
    if (!sprite) return;
    auto* rt = UGUITools::AddChild(transform(), "motion" + entry.key, {0.5f, 0}, SpriteSize(*sprite), anchor);
    auto* image = rt->gameObject()->AddComponent<engine::Image>();
    image->sprite(sprite);
    // The picture must not catch clicks meant for a link area beneath it.
    image->raycastTarget(false);
    m_imageList.emplace_back(rt->gameObject());
}

void MotionText::CreateStruckThrough(const MotionData& entry, engine::Vector2 anchor, const OccupyMatch& match) {
    auto* rt = UGUITools::AddChild(transform(), "motion" + entry.key, {0.5f, 0}, {0, 0}, anchor);
    auto* text = rt->gameObject()->AddComponent<engine::Text>();
    // Create asks only for a font face, so a text may come here without a font.
    if (m_text->font()) text->font(m_text->font());
    else text->fontFace(m_text->fontFace());
    text->fontSize(static_cast<int>(static_cast<float>(FontSize()) * _deleteLineScale));
    text->alignment(engine::TextAnchor::LowerCenter);
    text->horizontalOverflow(engine::HorizontalWrapMode::Overflow);
    text->verticalOverflow(engine::VerticalWrapMode::Overflow);
    text->color(deLineTxtColor);
    text->raycastTarget(false);
    text->text(entry.key);
    // The object is made with size 0 and gets its real one here, as the preferred size is known
    // only once font and phrase are set.
    const float width = text->preferredWidth() + 3;
    rt->sizeDelta({width, text->preferredHeight() + 3});
    m_textList.emplace_back(rt->gameObject());
    // The line is a child of the text object, so only that object is listed for clearing. Half the
    // height above the parent's bottom pivot is the middle of the phrase.
    auto* line = UGUITools::AddChild(rt, "line", {0.5f, 0.5f}, {width, 2}, {0, rt->rect().height / 2});
    auto* image = line->gameObject()->AddComponent<engine::Image>();
    image->raycastTarget(false);
    AtlasUtil::SetSprite(image, defaultColorLineAtlasName, defaultColorLine, false);
    // The phrase may hold placeholders of sprites replaced before it; their images are placed
    // here, with the outer match as the point of reference.
    for (const OccupyMatch& inner : OccupyScanner::Numbered(entry.key)) CreateMotion(match, &inner);
}

void MotionText::CreateLinkAreas() {
    // The handlers hold a Ref and not the bare pointer, so a click that comes after this component
    // is gone does nothing.
    const engine::Ref<MotionText> self(this);
    for (std::size_t i = 0; i < m_link_list.size(); ++i) {
        MotionLink& link = m_link_list[i];
        if (link.contan.empty()) continue;
        int start = link.center;
        engine::Color color = m_text->color();
        if (MotionLinks::HasLeadingColorTag(link.contan)) {
            if (IsUnderLine)
                if (auto c = MotionLinks::LeadingColor(link.contan)) color = *c;
            // The tag takes up characters but no width, so the area starts at the first one after
            // it. With center 6 and the phrase "<color=#ff0000>ab</color>" of 25 characters, start
            // is 21 and last is 30.
            start += MotionLinks::COLOR_TAG_LENGTH;
        }
        const int last = link.center + static_cast<int>(link.contan.size()) - 1;
        const int number = static_cast<int>(i);
        for (const LinkSegment& segment : MotionLinks::Segments(*_textGen, *m_text, start, last)) {
            engine::GameObject* area = MotionLinks::AddClickArea(*m_text, number, segment);
            // Areas belong to their link and go with ClearLinks, while underlines are listed among
            // the images and go with ClearImages.
            link.value.emplace_back(area);
            UGUIClickHandler::Get(area)->onPointerClick.AddListener([self](engine::GameObject* target) {
                if (MotionText* t = self.get()) t->OnLinkClick(target);
            });
            if (IsUnderLine) m_imageList.emplace_back(MotionLinks::AddUnderline(*m_text, number, segment, color));
        }
    }
}

// The link is found through the number in the clicked object's name, which is its index in
// m_link_list, so areas must keep their names. A null target counts as an empty name.
void MotionText::OnLinkClick(engine::GameObject* target) {
    const std::string name = target ? target->name() : std::string();
    Log::Debug(std::string_view("点击文本超链接：" + name));
    if (!m_OnLinkCallBack) return;
    if (const MotionLink* link = MotionLinks::Clicked(m_link_list, name)) m_OnLinkCallBack(link->key);
}

}  // namespace vorn

// The code above only reads these three fields, so values set from outside last from one Create to
// the next.
VORN_COMPONENT(vorn::MotionText, engine::Field("IsUnderLine", &vorn::MotionText::IsUnderLine),
               engine::Field("defaultColorLine", &vorn::MotionText::defaultColorLine),
               engine::Field("defaultColorLineAtlasName", &vorn::MotionText::defaultColorLineAtlasName))
