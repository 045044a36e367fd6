#pragma once
// Animated text: a component beside a UI text that turns inline sprites (<spt>atlas_sprite</spt>), struck-
// through phrases (<del>phrase</del>) and links (<a=key>phrase</a>) into plain rich text with invisible
// placeholders of the right width, lays it out, and places images, struck-through texts and link click
// areas over it. Character indices are byte indices into the element's text, as the layout reports them.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/text/TextGenerator.h"
#include "shell/ui/MarkupScanner.h"
#include "shell/ui/MotionLink.h"
#include "shell/ui/OccupyScanner.h"

namespace engine {
class Sprite;
class Text;
}  // namespace engine

namespace vorn {

class MotionText : public engine::Behaviour {
public:
    struct MotionData {
        std::string key;  // sprite key, or the struck-through phrase
        int type = 0;     // TYPE_SPRITE or TYPE_DEL
    };
    static constexpr int TYPE_SPRITE = 1;
    static constexpr int TYPE_DEL = 2;
    using LinkCallBack = std::function<void(const std::string&)>;

    static constexpr std::string_view OCCUPY_CHAR = "_";
    static constexpr std::string_view OCCUPY_PRE_STR = "<color=#00000000>";
    static constexpr std::string_view OCCUPY_SUF_STR = "</color>";
    static constexpr std::string_view REGEX_MATCH_OCCUPY = "(<color=#[0-9]{6}00>)(\n*)(_+)\n*</color>";
    // Placeholders longer than this are cut to it (a huge sprite or scale must not make a huge text).
    static constexpr int MAX_OCCUPY_COUNT = 4096;

    static constexpr float _deleteLineScale = 0.8f;

    std::string typeName() const override { return "MotionText"; }

    engine::Text* m_text = nullptr;
    engine::TextGenerator* _textGen = nullptr;
    engine::TextGenerationSettings _textGenSettings;
    float m_occupyPixelWidth = 0;
    std::vector<MotionData> m_motionList;
    std::vector<engine::Ref<engine::GameObject>> m_imageList;
    std::vector<engine::Ref<engine::GameObject>> m_textList;
    std::vector<MotionLink> m_link_list;
    int linkOffect = 0;
    LinkCallBack m_OnLinkCallBack;
    std::string m_userName;
    engine::Color deLineTxtColor = engine::Color::white();
    std::string defaultColorLine = "line_common_white";
    std::string defaultColorLineAtlasName;
    bool IsUnderLine = false;
    int _spriteType = 0;
    float _scale = 1;

    void Create(LinkCallBack link_callback, int spriteType, float scale, std::string userName);
    void OnLinkClick(engine::GameObject* target);
    void ClearLinks();
    void ClearImages();
    void ClearTexts();

    std::string OnMatchMotionKey(const MarkupMatch& match);
    std::string OnMatchDelKey(const MarkupMatch& match);
    std::string OnMatchLinkKey(const MarkupMatch& match);
    std::shared_ptr<engine::Sprite> GetMotionSprite(const std::string& motionKey);
    static std::string GetOccupy(int occupyCount, int index);
    std::string GetEnterByHeight(float spriteHeight, int offset) const;
    static int GetLineIndex(const std::vector<engine::UILineInfo>& lines, int charIndex);
    // Places the object of one placeholder; `match2` is a placeholder inside a struck-through phrase.
    void CreateMotion(const OccupyMatch& match, const OccupyMatch* match2);

private:
    // A sprite key's atlas (before the first "_") and sprite name (after it).
    static std::pair<std::string, std::string> AtlasAndName(const std::string& motionKey);
    void Layout(const std::string& text);
    // Sprite size in text units as placed: pixel size, or scaled to _scale × font size in height.
    engine::Vector2 SpriteSize(const engine::Sprite& sprite) const;
    void AddLineHeights(std::string& text);
    void CreateLinkAreas();
    void CreateStruckThrough(const MotionData& entry, engine::Vector2 anchor, const OccupyMatch& match);
    int FontSize() const;
};

}  // namespace vorn
