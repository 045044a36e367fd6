#pragma once
// A 400×300 screen-space canvas with an event system on a fresh Player (virtual clock), a text element to
// put animated or chat text on, test atlases registered under their names, and the error log captured.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/app/Player.h"
#include "engine/core/Screen.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "engine/text/FontFace.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shell/common/GameDefine.h"
#include "shell/resources/AtlasUtil.h"
#include "shell/ui/MotionLayout.h"

namespace vorn::test {

inline std::shared_ptr<engine::FontFace> LatinFont() {
    static auto face = engine::FontFace::FromFile(std::string(VORN_SOURCE_DIR) + "/tests/fixtures/fonts/DejaVuSans-subset.ttf").value_or(nullptr);
    return face;
}
inline std::shared_ptr<engine::FontFace> CjkFont() {
    static auto face =
        engine::FontFace::FromFile(std::string(VORN_SOURCE_DIR) + "/tests/fixtures/fonts/WenQuanYiMicroHei-subset.ttf").value_or(nullptr);
    return face;
}

// A sprite of one colour over its own texture.
inline std::shared_ptr<engine::Sprite> SolidSprite(const std::string& name, int w, int h, engine::Color32 c) {
    auto texture = std::make_shared<engine::Texture2D>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) texture->SetPixel32(x, y, c);
    auto s = engine::Sprite::Create(texture, {0, 0, static_cast<float>(w), static_cast<float>(h)}, {0, 0});
    s->name(name);
    return s;
}

class MotionTextFixture : public ::testing::Test {
protected:
    void SetUp() override {
        player_ = std::make_unique<engine::Player>(engine::PlayerOptions{60, true});
        engine::Screen::SetSize(400, 300);
        canvas_ = engine::GameObject::Create("Canvas");
        canvas_->AddComponent<engine::Canvas>();
        canvas_->AddComponent<engine::GraphicRaycaster>();
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        GameDefine::isShowLog = true;
        engine::Debug::SetConsoleQuiet(true);
        logs_ = engine::Debug::Subscribe([this](const std::string& m, const std::string&, engine::LogType t) {
            if (t == engine::LogType::Error) errors_.push_back(m);
        });
        Frames(30);  // away from time 0, which the click handler reads as "no earlier click"
    }
    void TearDown() override {
        logs_.Reset();
        for (const auto& name : atlases_) AtlasUtil::_atlasDic.erase(name);
        GameDefine::isShowLog = false;
        engine::Debug::SetConsoleQuiet(false);
        engine::Input::Reset();
        player_.reset();
    }

    void AddAtlas(const std::string& atlas, const std::vector<std::shared_ptr<engine::Sprite>>& sprites) {
        auto& dic = AtlasUtil::_atlasDic[atlas];
        for (const auto& s : sprites) dic[s->name()] = s;
        atlases_.push_back(atlas);
    }

    // A text element centred on the canvas (pivot centred, so local (x, y) is screen (200 + x, 150 + y)).
    engine::Text* MakeText(engine::Vector2 size, int fontSize, std::shared_ptr<engine::FontFace> font) {
        engine::GameObject* go = engine::GameObject::Create("Text", canvas_->transform());
        auto* rt = go->AddComponent<engine::RectTransform>();
        rt->sizeDelta(size);
        rt->anchoredPosition({0, 0});
        auto* text = go->AddComponent<engine::Text>();
        text->fontFace(std::move(font));
        text->fontSize(fontSize);
        return text;
    }

    void Frames(int n) { player_->RunFrames(n); }
    void Tap(engine::Vector2 local) {
        engine::Input::FeedDown(0, {200 + local.x, 150 + local.y});
        Frames(1);
        engine::Input::FeedUp(0);
        Frames(1);
    }

    // Children of the text object whose names start with `prefix`, in order.
    static std::vector<engine::GameObject*> ChildrenNamed(engine::Text* text, const std::string& prefix) {
        std::vector<engine::GameObject*> out;
        engine::Transform* t = text->transform();
        for (int i = 0; i < t->childCount(); ++i) {
            engine::GameObject* go = t->GetChild(i)->gameObject();
            if (go->alive() && go->name().starts_with(prefix)) out.push_back(go);
        }
        return out;
    }
    static engine::RectTransform* RT(engine::GameObject* go) { return dynamic_cast<engine::RectTransform*>(go->transform()); }
    // A child's rectangle in the text's local space.
    static engine::Rect LocalRect(engine::GameObject* go) {
        const engine::RectTransform* rt = RT(go);
        const engine::Rect r = rt->rect();
        const engine::Vector3 p = rt->localPosition();
        return {p.x + r.x, p.y + r.y, r.width, r.height};
    }
    // The middle of the glyph at a byte index, in the text's local space.
    static engine::Vector2 GlyphCentre(engine::Text* text, std::size_t index) {
        const engine::TextGenerator& gen = text->cachedTextGenerator();
        const auto& c = gen.characters()[index];
        const auto& line = gen.lines()[static_cast<std::size_t>(MotionLayout::GetLineIndex(gen.lines(), static_cast<int>(index)))];
        return {c.cursorPos.x + c.charWidth / 2, line.topY - line.height / 2};
    }
    static bool Contains(const engine::Rect& r, engine::Vector2 p) {
        return p.x >= r.x - 0.01f && p.x <= r.x + r.width + 0.01f && p.y >= r.y - 0.01f && p.y <= r.y + r.height + 0.01f;
    }

    std::unique_ptr<engine::Player> player_;
    engine::GameObject* canvas_ = nullptr;
    engine::LogSubscription logs_;
    std::vector<std::string> errors_;
    std::vector<std::string> atlases_;
};

}  // namespace vorn::test
