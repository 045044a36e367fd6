#pragma once
// Chat text: a component beside a UI text that turns emoticons (<spt>name</spt>, from the atlas "chatface")
// into invisible placeholders, lays the text out and places an image over each (animated when the name is
// a frame name such as "e1_01"), and turns links (<a=key>phrase</a>) into underlined click areas.
// Chat lines come from other players: a line is cut at MAX_TEXT_LENGTH bytes before its markup is read,
// so any line is handled in bounded time and memory.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "shell/ui/MarkupScanner.h"
#include "shell/ui/MotionLink.h"

namespace engine {
class GameObject;
class Sprite;
class Text;
struct UILineInfo;
}  // namespace engine

namespace vorn {

class MotionTextChat : public engine::Behaviour {
public:
    using LinkCallBack = std::function<void(const std::string&)>;

    static constexpr std::string_view OCCUPY_CHAR = "_";
    static constexpr std::string_view OCCUPY_PRE_STR = "<color=#00000000>";
    static constexpr std::string_view OCCUPY_SUF_STR = "</color>";
    static constexpr std::string_view REGEX_MATCH_OCCUPY = "(?<=<color=#00000000>\n*)_+(?=\n*</color>)";
    static constexpr std::string_view ChatAtlasName = "chatface";
    static constexpr std::size_t MAX_TEXT_LENGTH = 4096;
    static constexpr int MAX_OCCUPY_COUNT = 1024;
    static constexpr int EMOTICON_FPS = 8;

    std::string typeName() const override { return "MotionTextChat"; }

    int motionFontSize = 20;
    engine::Text* m_text = nullptr;
    float m_occupyPixelWidth = 16;
    std::vector<std::string> m_motionList;
    int linkOffect = 0;
    LinkCallBack m_OnLinkCallBack;
    std::vector<MotionLink> m_link_list;

    // eventType 1: link clicks through UGUIClickHandler.onPointerClick; otherwise UIEventListener.onClick.
    void Create(LinkCallBack link_callback, int eventType);
    // Removes every child of the text's object: emoticons, link areas and underlines.
    void ClearImages();
    void ClearLinks();
    void OnLinkClick(engine::GameObject* target);

    std::string OnMatchMotionKey(const MarkupMatch& match);
    std::string OnMatchLinkKey(const MarkupMatch& match);
    std::shared_ptr<engine::Sprite> GetMotionSprite(const std::string& motionKey);
    std::string GetOccupyByWidth(float spriteWidth) const;
    void CreateMotion(const std::string& motionKey, engine::Vector2 pos);
    static int GetLineIndex(const std::vector<engine::UILineInfo>& lines, int charIndex);

    // The line cut to MAX_TEXT_LENGTH bytes, never inside a UTF-8 character.
    static std::string_view Bounded(std::string_view text);
    // The line with every placeholder tag a player typed turned into an equally invisible colour tag that
    // is no placeholder, so emoticons are matched to the placeholders Create made and to no others.
    static std::string Disarmed(std::string_view line);

private:
    void CreateLinkAreas(int eventType);
    // The emoticons of the last Create that can carry one of this Create, in child order; every other child
    // of the text's object is destroyed, as ClearImages would.
    std::vector<engine::GameObject*> KeepEmoticonsForReuse(engine::Transform* parent);
    // An emoticon placed on `reuse` (reset to what a new one has) or on a new child when it is null.
    void PlaceMotion(const std::string& motionKey, engine::Vector2 pos, std::shared_ptr<engine::Sprite> sprite,
                     engine::GameObject* reuse);
    std::string OccupyOfWidth(float spriteWidth, float pixelsPerUnit) const;

    // Creating and destroying the image objects was most of a Create; the next Create reuses them.
    std::vector<engine::Ref<engine::GameObject>> emoticons_;
    float pixelsPerUnit_ = 1;  // of the Create under way
};

}  // namespace vorn
