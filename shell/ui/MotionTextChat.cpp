/*
 * Lays out a chat line with inline emoticons and links and places images, click areas and
 * underlines over it. Create shortens and disarms the text, replaces the markup, lays the result
 * out, and pairs the placeholders found with m_motionList by their order, as they carry no number.
 * Emoticon objects of the previous call are kept where possible and handed to PlaceMotion again,
 * while the text's other children are destroyed. That reuse depends on emoticons_ listing the
 * objects in the order of the children.
 */
#include "shell/ui/MotionTextChat.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/assets/Sprite.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/text/TextGenerator.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shell/common/Log.h"
#include "shell/resources/AtlasUtil.h"
#include "shell/ui/MotionLayout.h"
#include "shell/ui/MotionLinks.h"
#include "shell/ui/OccupyScanner.h"
#include "shell/ui/UGUIClickHandler.h"
#include "shell/ui/UGUITools.h"
#include "shell/ui/UIEventListener.h"
#include "shell/ui/UISpriteAnimation.h"

namespace vorn {

// Cuts by bytes without splitting a UTF-8 character: while the first dropped byte is a
// continuation byte (10xxxxxx), the cut moves back to the start of its character, which is then
// dropped whole. The result is a view into the argument and must not outlive it.
std::string_view MotionTextChat::Bounded(std::string_view text) {
    if (text.size() <= MAX_TEXT_LENGTH) return text;
    std::size_t cut = MAX_TEXT_LENGTH;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut);
}

// A placeholder tag already in the message would be taken for an emoticon's and shift the pairing
// by order for those after it. Changing one digit keeps the length. This must come before the
// sprites are replaced, or it would hit the real placeholders too.
std::string MotionTextChat::Disarmed(std::string_view line) {
    std::string out(line);
    for (std::size_t at = out.find(OCCUPY_PRE_STR); at != std::string::npos; at = out.find(OCCUPY_PRE_STR, at + 1))
        out[at + OCCUPY_PRE_STR.size() - 2] = '1';  // "<color=#00000001>": as invisible, no placeholder
    return out;
}

// Empties the whole text object, so link areas and underlines go along with the emoticons.
void MotionTextChat::ClearImages() {
    if (m_text) UGUITools::ClearChildren(m_text->gameObject());
    else UGUITools::ClearChildren(gameObject());
}

// Destroys the click areas only. Underlines aren't recorded in the link; Create removes them with
// the other children that are no emoticons.
void MotionTextChat::ClearLinks() {
    for (MotionLink& link : m_link_list)
        for (auto& o : link.value)
            if (engine::GameObject* go = o.get()) engine::Object::DestroyImmediate(go);
    m_link_list.clear();
    linkOffect = 0;
}

int MotionTextChat::GetLineIndex(const std::vector<engine::UILineInfo>& lines, int charIndex) {
    return MotionLayout::GetLineIndex(lines, charIndex);
}

std::shared_ptr<engine::Sprite> MotionTextChat::GetMotionSprite(const std::string& motionKey) {
    const auto sprite = AtlasUtil::GetSprite(std::string(ChatAtlasName), motionKey);
    if (!sprite) {
        Log::Error("MontionTextChat图集路径错误:" + motionKey);
        return nullptr;
    }
    return engine::Sprite::Create(sprite->sharedTexture(), sprite->rect(), {0.5f, 0.5f}, sprite->pixelsPerUnit());
}

std::string MotionTextChat::GetOccupyByWidth(float spriteWidth) const {
    return OccupyOfWidth(spriteWidth, m_text ? m_text->pixelsPerUnit() : 1.f);
}

// The run of underscores that covers a width in text units: width 48 with a 10 pixel underscore at
// 2 pixels per unit is 48 / 5 = 9.6, so 10 characters. A width or unit of 0 gives an empty string,
// and the cap is applied before the conversion to an integer.
std::string MotionTextChat::OccupyOfWidth(float spriteWidth, float pixelsPerUnit) const {
    const float unit = m_occupyPixelWidth / pixelsPerUnit;
    const double n = unit > 0 ? std::ceil(spriteWidth / unit) : 0;
    if (!(n > 0)) return {};
    const auto count = static_cast<std::size_t>(std::min(n, static_cast<double>(MAX_OCCUPY_COUNT)));
    std::string s;
    s.reserve(OCCUPY_PRE_STR.size() + count + OCCUPY_SUF_STR.size());
    s += OCCUPY_PRE_STR;
    s.append(count, OCCUPY_CHAR[0]);
    s += OCCUPY_SUF_STR;
    return s;
}

std::string MotionTextChat::OnMatchMotionKey(const MarkupMatch& match) {
    const std::string key(match.key);
    // Only the atlas lookup here; the sprite copy is made when the emoticon is placed.
    const auto sprite = AtlasUtil::GetSprite(std::string(ChatAtlasName), key);
    // Nothing is added to the list for an unknown key, which stays in the text as plain words, so
    // the order of the entries still fits the placeholders.
    if (!sprite) {
        Log::Error("MontionTextChat图集路径错误:" + key);
        return key;
    }
    m_motionList.push_back(key);
    return OccupyOfWidth(sprite->rect().width, pixelsPerUnit_);
}

std::string MotionTextChat::OnMatchLinkKey(const MarkupMatch& match) {
    // The start is reckoned with the markup removed for earlier links only, so linkOffect grows
    // afterwards. The emoticons are already placeholders by now and are counted in the index.
    m_link_list.emplace_back(std::string(match.key), static_cast<int>(match.index) - linkOffect,
                             std::string(match.phrase), std::vector<engine::Ref<engine::GameObject>>{});
    linkOffect += static_cast<int>(match.length - match.phrase.size());
    return std::string(match.phrase);
}

// Can be called again for a new message on the same object. Without a text or font face it still
// removes the old links and emoticons, and makes none.
void MotionTextChat::Create(LinkCallBack link_callback, int eventType) {
    m_text = GetComponent<engine::Text>();
    ClearLinks();
    // Must run before the first PlaceMotion, since it empties emoticons_, which PlaceMotion fills
    // again.
    std::vector<engine::GameObject*> spare = KeepEmoticonsForReuse(m_text ? m_text->transform() : transform());
    m_motionList.clear();
    linkOffect = 0;
    m_OnLinkCallBack = std::move(link_callback);
    std::size_t reused = 0;
    const bool laidOut = m_text && m_text->fontFace();
    if (laidOut) {
        motionFontSize = m_text->fontSize();
        pixelsPerUnit_ = m_text->pixelsPerUnit();
        const engine::RectTransform* rt = m_text->rectTransform();
        engine::TextGenerator& gen = m_text->cachedTextGenerator();
        const engine::TextGenerationSettings settings =
            m_text->GetGenerationSettings(rt ? rt->rect().size() : engine::Vector2{});
        m_occupyPixelWidth = gen.GetPreferredWidth(OCCUPY_CHAR, settings);

        // Disarmed makes its own copy within this statement, so the view from Bounded is no longer
        // needed when it ends.
        const std::string line = Disarmed(Bounded(m_text->text()));
        std::string text = MarkupScanner::Replace(line, MarkupScanner::Sprites(line),
                                                  [this](const MarkupMatch& m) { return OnMatchMotionKey(m); });
        text = MarkupScanner::Replace(text, MarkupScanner::Links(text),
                                      [this](const MarkupMatch& m) { return OnMatchLinkKey(m); });
        auto layout = [&](const std::string& t) { gen.Populate(t, settings); };
        layout(text);
        auto runs = OccupyScanner::Chat(text);
        const bool moved = MotionLayout::KeepPlaceholdersWhole(text, runs, gen, layout, m_link_list) > 0;
        m_text->text(std::move(text));
        // Moving a placeholder shifts the positions found before, so the runs are scanned again.
        // The scan reads the element's text because the local one has been moved away.
        if (moved) runs = OccupyScanner::Chat(m_text->text());
        const auto& chars = gen.characters();
        const auto visible = static_cast<std::size_t>(gen.characterCountVisible());
        const float ppu = pixelsPerUnit_;
        // The nth placeholder belongs to the nth key. The shorter of the two lists ends the loop.
        for (std::size_t i = 0; i < runs.size() && i < m_motionList.size(); ++i) {
            const std::size_t first = runs[i].runStart, last = first + runs[i].runLength - 1;
            // An emoticon is shown only if its whole run is visible; one that the layout cuts off
            // is left out.
            if (last >= visible || last >= chars.size()) continue;
            auto sprite = GetMotionSprite(m_motionList[i]);
            if (!sprite) continue;
            const engine::Vector2 a = chars[first].cursorPos / ppu, b = chars[last].cursorPos / ppu;
            // A spare object is taken only after the checks above, so a skipped emoticon uses none
            // up. Taking them from the front keeps the reused objects in child order, with new
            // ones added behind them.
            engine::GameObject* reuse = reused < spare.size() ? spare[reused++] : nullptr;
            // The last cursor position is the left edge of the last underscore, so one underscore
            // width is added: edges 40 and 80 with width 10 give the middle 65. The y is the
            // middle of the line, half a font size below the cursor.
            PlaceMotion(m_motionList[i],
                        {(a.x + b.x + m_occupyPixelWidth / ppu) / 2, a.y - static_cast<float>(motionFontSize) / 2},
                        std::move(sprite), reuse);
        }
    }
    // What the new text didn't need is destroyed before the link areas are added.
    for (std::size_t i = reused; i < spare.size(); ++i) engine::Object::DestroyImmediate(spare[i]);
    if (laidOut && m_OnLinkCallBack) CreateLinkAreas(eventType);
}

// Walks the children and emoticons_ side by side, as both are in the order made. With A, B, C
// recorded, B destroyed and the children A, X, C, the walk matches A, passes over B, stops at C so
// that X is doomed, then matches C. A null parent gives an empty list.
std::vector<engine::GameObject*> MotionTextChat::KeepEmoticonsForReuse(engine::Transform* parent) {
    std::vector<engine::GameObject*> kept, doomed;
    // Kept only as Create left it: a child in the order made, not given to Destroy, without children, with
    // exactly the components of an emoticon. Every other child goes, as ClearImages would have it.
    auto untouched = [parent](const engine::GameObject* go) {
        const auto& comps = go->components();
        if (go->destroyScheduled() || go->transform()->childCount() != 0 || comps.size() < 2 || comps.size() > 3)
            return false;
        for (const auto& c : comps)
            if (!c->alive() || c->destroyScheduled()) return false;
        const engine::Component& first = *comps[0];
        const engine::Component& second = *comps[1];
        // The exact types matter, not just the base class: PlaceMotion casts the components by
        // their position without checking again.
        return typeid(first) == typeid(engine::RectTransform) && typeid(second) == typeid(engine::Image) &&
               (comps.size() == 2 || typeid(*comps[2]) == typeid(UISpriteAnimation));
    };
    auto elsewhere = [parent](const engine::Ref<engine::GameObject>& r) {
        return !r.get() || r.get()->transform()->parent() != parent;
    };
    std::size_t next = 0;
    for (int i = 0; parent && i < parent->childCount(); ++i) {
        engine::GameObject* child = parent->GetChild(i)->gameObject();
        while (next < emoticons_.size() && emoticons_[next].get() != child && elsewhere(emoticons_[next])) ++next;
        const bool made = next < emoticons_.size() && emoticons_[next].get() == child;
        if (made) ++next;
        if (made && untouched(child)) kept.push_back(child);
        else doomed.push_back(child);
    }
    emoticons_.clear();
    // Destroyed only after the walk, since removing a child during it would shift the indices of
    // those that follow.
    for (engine::GameObject* go : doomed) engine::Object::DestroyImmediate(go);
    return kept;
}

// Makes a new object with its middle at pos. It needs the text found by Create, because the object
// becomes a child of it.
void MotionTextChat::CreateMotion(const std::string& motionKey, engine::Vector2 pos) {
    if (auto sprite = GetMotionSprite(motionKey)) PlaceMotion(motionKey, pos, std::move(sprite), nullptr);
}

// Takes pos as the middle of the picture. With reuse null a new object is made; otherwise the old
// one is set back so that nothing of its last emoticon shows.
void MotionTextChat::PlaceMotion(const std::string& motionKey, engine::Vector2 pos,
                                 std::shared_ptr<engine::Sprite> sprite, engine::GameObject* reuse) {
    const engine::Vector2 size{sprite->rect().width, sprite->rect().height};
    // The pivot is at the bottom edge, so half the height is taken off: a 48 high sprite with its
    // middle at y -10 has its bottom at -34.
    const engine::Vector2 at{pos.x, pos.y - size.y / 2};
    engine::GameObject* go = reuse;
    engine::Image* image = nullptr;
    UISpriteAnimation* animation = nullptr;
    if (go) {
        // Back to what UGUITools::AddChild and a new image give.
        auto* rt = static_cast<engine::RectTransform*>(go->transform());
        go->name("motion" + motionKey);
        go->layer(rt->parent()->gameObject()->layer());
        go->tag("Untagged");
        if (!go->activeSelf()) go->SetActive(true);
        // Each rectangle change re-places the children; most values are those of the last Create.
        const engine::Vector2 middle{0.5f, 0.5f}, pivot{0.5f, 0};
        if (rt->anchorMin() != middle) rt->anchorMin(middle);
        if (rt->anchorMax() != middle) rt->anchorMax(middle);
        if (rt->pivot() != pivot) rt->pivot(pivot);
        if (rt->sizeDelta() != size) rt->sizeDelta(size);
        rt->localRotation(engine::Quaternion::identity());
        rt->localScale({1, 1, 1});
        rt->localPosition({at.x, at.y, 0});
        // The casts hold because only objects with exactly RectTransform, Image and perhaps
        // UISpriteAnimation, in this order, are kept for reuse.
        image = static_cast<engine::Image*>(go->components()[1].get());
        image->enabled(true);
        image->color(engine::Color::white());
        image->tint(engine::Color::white());
        image->material(nullptr);
        image->preserveAspect(false);
        if (go->components().size() > 2) animation = static_cast<UISpriteAnimation*>(go->components()[2].get());
    } else {
        go = UGUITools::AddChild(m_text->transform(), "motion" + motionKey, {0.5f, 0}, size, at)->gameObject();
        image = go->AddComponent<engine::Image>();
    }
    image->sprite(std::move(sprite));
    image->raycastTarget(false);
    // Recorded for new and reused objects alike, so the next Create can recognise them.
    emoticons_.emplace_back(go);
    const std::size_t cut = motionKey.find('_');
    // A frame name: five characters, one "_" splitting it in two ("e1_01").
    if (motionKey.size() != 5 || cut == std::string::npos || motionKey.find('_', cut + 1) != std::string::npos) {
        // A reused object may still carry the animation of its last emoticon, which would go on
        // changing the picture.
        if (animation) engine::Object::DestroyImmediate(animation);
        return;
    }
    if (animation) {
        animation->enabled(true);
        animation->mLoop = true;
    } else {
        animation = go->AddComponent<UISpriteAnimation>();
    }
    // The part up to and including the "_" names the series of frames: "e1_01" gives "e1_".
    animation->Init(image, std::string(ChatAtlasName), motionKey.substr(0, cut + 1), EMOTICON_FPS);
}

// Gives each link with a phrase its click areas and underlines, one of each per segment. The click
// goes through a Ref, so it does nothing once this component is gone.
void MotionTextChat::CreateLinkAreas(int eventType) {
    const engine::Ref<MotionTextChat> self(this);
    auto click = [self](engine::GameObject* target) {
        if (MotionTextChat* t = self.get()) t->OnLinkClick(target);
    };
    engine::TextGenerator& gen = m_text->cachedTextGenerator();
    for (std::size_t i = 0; i < m_link_list.size(); ++i) {
        MotionLink& link = m_link_list[i];
        if (link.contan.empty()) continue;
        int start = link.center;
        engine::Color color = m_text->color();
        // A phrase that starts with a colour tag gives its underline that colour; otherwise the
        // text's own is used.
        if (auto c = MotionLinks::LeadingColor(link.contan)) color = *c;
        if (MotionLinks::HasLeadingColorTag(link.contan)) start += MotionLinks::COLOR_TAG_LENGTH;
        const int last = link.center + static_cast<int>(link.contan.size()) - 1;
        const int number = static_cast<int>(i);
        for (const LinkSegment& segment : MotionLinks::Segments(gen, *m_text, start, last)) {
            engine::GameObject* area = MotionLinks::AddClickArea(*m_text, number, segment);
            link.value.emplace_back(area);
            // Both ways end in OnLinkClick; eventType only decides which component on the area
            // receives the click.
            if (eventType == 1) UGUIClickHandler::Get(area)->onPointerClick.AddListener(click);
            else UIEventListener::Get(area)->onClick = click;
            MotionLinks::AddUnderline(*m_text, number, segment, color);
        }
    }
}

// The clicked object's name leads to the link, and the callback receives its key. Nothing is
// called for a name that fits no link.
void MotionTextChat::OnLinkClick(engine::GameObject* target) {
    const std::string name = target ? target->name() : std::string();
    Log::Debug(std::string_view("点击文本超链接：" + name));
    if (!m_OnLinkCallBack) return;
    if (const MotionLink* link = MotionLinks::Clicked(m_link_list, name)) {
        Log::Debug(std::string_view("发送超链接指令：" + link->key));
        m_OnLinkCallBack(link->key);
    }
}

}  // namespace vorn

// Create overwrites this field with the text's font size whenever there is a font face, so a value
// set from outside lasts only until then.
VORN_COMPONENT(vorn::MotionTextChat, engine::Field("motionFontSize", &vorn::MotionTextChat::motionFontSize))
