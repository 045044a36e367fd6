// The loading view over a small hand-built template: binding by child paths, the size question, the clear
// box loaded from a package bundle, and the layout by orientation.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "engine/app/Application.h"
#include "engine/app/Player.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/assets/AssetBundleWriter.h"
#include "engine/assets/AssetCodec.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/ZipWriter.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventData.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "shell/common/FirstLang.h"
#include "shell/common/FirstUtil.h"
#include "shell/boot/LoadingView.h"
#include "shell/common/MsgType.h"
#include "shell/common/TxtConfig.h"
#include "shell/telemetry/FirstRecordMsg.h"
#include "shell/ui/UGUIClickHandler.h"
#include "support/ResultAssert.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Transform;

// The object at `path` below `root`, made (with a RectTransform) when missing.
GameObject* Make(GameObject* root, std::string_view path) {
    Transform* at = root->transform();
    std::size_t start = 0;
    // Takes one path piece per round. For "a/b" the slash is at 1, so the first piece is "a" and
    // start becomes 2; the second search finds no slash, the piece is the rest, "b", and the loop
    // breaks there.
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::string name(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        Transform* next = at->Find(name);
        // A piece that already exists is reused, so paths with a shared beginning, such as the
        // many under "GameObject", grow one tree and not several objects of the same name.
        if (!next) {
            GameObject* go = GameObject::Create(name);
            go->AddComponent<engine::RectTransform>();
            go->transform()->SetParent(at, false);
            next = go->transform();
        }
        at = next;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return at->gameObject();
}

// Because Make returns the existing object for a known path, a component can be added to a parent
// after its children: btn_confirmcr gets its Text child first and its own Button later.
template <typename T>
T* Add(GameObject* root, std::string_view path) {
    return Make(root, path)->AddComponent<T>();
}

// Parts that a template may lack. Switching one off leaves out the whole subtree, go_alertcr or
// btn_clearcr, so the view has to start with that part unbound.
struct ViewParts {
    bool withAlert = true;
    bool withClear = true;
};

// A view root with every part the component binds; the LoadingView is added last, as the boot does.
LoadingView* MakeView(const ViewParts& parts = {}) {
    GameObject* root = GameObject::Create("Load");
    root->AddComponent<engine::RectTransform>();
    root->AddComponent<engine::CanvasScaler>();
    for (const char* path : {"GameObject/Text_loadingcr", "GameObject/Text_loading1cr", "GameObject/Text_packversioncr",
                             "GameObject/Text_outversioncr", "GameObject/Text_clearcr", "Text_clearcr"})
        Add<engine::Text>(root, path);
    Add<engine::Slider>(root, "go_bottomcr/Slider_updatecr");
    Add<engine::RawImage>(root, "go_bottomcr/RawI_topcr");
    for (const char* path : {"GameObject/btn_forceupdatecr", "GameObject/btn_inrescr", "GameObject/btn_logcr"}) {
        Add<engine::Button>(root, path);
        // The buttons start hidden, so a test that finds one active knows that the view switched
        // it on.
        Make(root, path)->SetActive(false);
    }
    if (parts.withClear) {
        Add<engine::Button>(root, "GameObject/btn_clearcr");
        Add<engine::Text>(root, "GameObject/btn_clearcr/Text");
        Make(root, "GameObject/btn_clearcr")->SetActive(false);
    }
    if (parts.withAlert) {
        for (const char* path : {"go_alertcr/text_allsizecr", "go_alertcr/Text", "go_alertcr/Text1", "go_alertcr/Text2",
                                 "go_alertcr/btn_confirmcr/Text", "go_alertcr/btn_cancelcr/Text"})
            Add<engine::Text>(root, path);
        Add<engine::Button>(root, "go_alertcr/btn_confirmcr");
        Add<engine::Button>(root, "go_alertcr/btn_cancelcr");
        Make(root, "go_alertcr")->SetActive(false);
    }
    // The tests read labels straight after this returns, without running a frame, so binding is
    // complete once the component is added. Every part must therefore exist before this line; one
    // made later would not be found.
    return root->AddComponent<LoadingView>();
}

// Gives null both for a path that does not exist and for an object without a Text. The tests use
// the result at once, so the path they pass must name a real label.
engine::Text* TextAt(LoadingView* view, std::string_view path) {
    Transform* t = view->transform()->Find(path);
    return t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
}

// A click on a command or clear button, as the event system delivers it.
void Click(engine::Component* button) {
    // Goes through the object's UGUIClickHandler and not through Button::onClick. MakeView adds no
    // such handler itself, so this works only on buttons that have been given one; the alert's own
    // buttons are pressed with onClick.Invoke() instead.
    engine::PointerEventData e;
    e.clickTime = engine::Time::unscaledTime();
    button->gameObject()->GetComponent<UGUIClickHandler>()->OnPointerClick(e);
}

// Counts over the whole cache as it stands, so an expected number is a running total and not the
// records added since the last check.
int RecordsWithCode(int code) {
    int n = 0;
    for (const auto& record : FirstRecordMsg::msgCacheList) n += record.msgType == code ? 1 : 0;
    return n;
}

// Sets the language texts, versions and screen size that a view reads while it starts, so each
// test makes its view only after SetUp. Tests that need another screen size set it before their
// own MakeView call.
class LoadingViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every message has a different text, so a check on a label also proves that the label
        // took the right message number.
        FirstLang::Apply(
            "FIRST_MSG_22=安装包版本：\nFIRST_MSG_23=资源版本：\nFIRST_MSG_24=本次更新大小：\nFIRST_MSG_30=正在检查更新\n"
            "FIRST_MSG_31=首次进入\nFIRST_MSG_32=修复\nFIRST_MSG_33=line1\nFIRST_MSG_34=line2\nFIRST_MSG_15=提示\n"
            "FIRST_MSG_27=立即更新\nFIRST_MSG_17=取消\nFIRST_MSG_18=确定\nFIRST_MSG_25=清除？");
        FirstUtil::PackVersion = "1.0.9";
        FirstUtil::OutVersion = "1.0.12";
        engine::Screen::SetSize(1080, 2340);
    }
};

TEST_F(LoadingViewTest, StartBindsPartsAndShowsVersionsInfoAndClearButton) {
    LoadingView* view = MakeView();
    EXPECT_EQ(TextAt(view, "GameObject/Text_packversioncr")->text(), "安装包版本：1.0.9");
    EXPECT_EQ(TextAt(view, "GameObject/Text_outversioncr")->text(), "资源版本：1.0.12");
    EXPECT_EQ(TextAt(view, "GameObject/Text_loadingcr")->text(), "正在检查更新");
    EXPECT_EQ(TextAt(view, "GameObject/Text_loading1cr")->text(), "首次进入");
    EXPECT_FALSE(view->Text_clearcr->gameObject()->activeSelf());
    ASSERT_TRUE(view->btnClearcr);
    EXPECT_TRUE(view->btnClearcr->gameObject()->activeSelf());
    // anchoredPosition belongs to RectTransform, while transform() is used here as the base type.
    // The cast succeeds because Make gives each object a RectTransform.
    auto* clearRect = dynamic_cast<engine::RectTransform*>(view->btnClearcr->transform());
    EXPECT_EQ(clearRect->anchoredPosition().x, LoadingView::kClearButtonX);
    EXPECT_EQ(TextAt(view, "GameObject/btn_clearcr/Text")->text(), "修复");

    // The view takes percent and the slider a fraction: 45 becomes 0.45. The float comparison
    // allows for the rounding of that division.
    view->SetLoadPerCent(45);
    EXPECT_FLOAT_EQ(view->slider_updatecr->value(), 0.45f);
    // A new version replaces only the part after the label's prefix, while SetLoadInfo below
    // replaces its whole text.
    view->SetOutVersion("1.0.13");
    EXPECT_EQ(TextAt(view, "GameObject/Text_outversioncr")->text(), "资源版本：1.0.13");
    view->SetLoadInfo("x/y");
    EXPECT_EQ(TextAt(view, "GameObject/Text_loadingcr")->text(), "x/y");

    // The command buttons appear only in command mode; the log button turns logging on.
    EXPECT_FALSE(view->btn_logcr->gameObject()->activeSelf());
    view->SetCmdBtn();
    EXPECT_TRUE(view->btn_forceupdatecr->gameObject()->activeSelf());
    EXPECT_TRUE(view->btn_logcr->gameObject()->activeSelf());
    // Cleared first so that only the click can make the flag true. UseIn below is set to 5 for the
    // same reason, as the force-update click must bring it back to 0.
    FirstUtil::IsShowLog = false;
    Click(view->btn_logcr.get());
    EXPECT_TRUE(FirstUtil::IsShowLog);
    FirstUtil::UseIn = 5;
    Click(view->btn_forceupdatecr.get());
    EXPECT_EQ(FirstUtil::UseIn, 0);
}

TEST_F(LoadingViewTest, ShowLoadingHidesSliderInCheckModeOne) {
    LoadingView* view = MakeView();
    // One view goes through all three modes. Mode "2" comes after "1" on purpose: it shows that
    // ShowLoading switches the slider and the second line on again, and does not only hide them.
    for (const auto& [mode, shown] : std::vector<std::pair<std::string, bool>>{{"", true}, {"1", false}, {"2", true}}) {
        FirstUtil::CheckCtr = mode;
        // Moves the slider away from zero, so the zero checked below can come only from
        // ShowLoading.
        view->SetLoadPerCent(70);
        view->ShowLoading();
        EXPECT_EQ(view->slider_updatecr->value(), 0.0f) << mode;
        EXPECT_EQ(view->slider_updatecr->gameObject()->activeSelf(), shown) << mode;
        EXPECT_EQ(view->Text_loading1cr->gameObject()->activeSelf(), shown) << mode;
    }
}

TEST_F(LoadingViewTest, WithoutAlertPartTheSizeQuestionConfirmsAtOnce) {
    LoadingView* view = MakeView({.withAlert = false, .withClear = false});
    EXPECT_FALSE(view->go_alertcr);
    EXPECT_FALSE(view->btnClearcr);
    int confirmed = 0, cancelled = 0;
    // With no box to ask in, the confirm callback runs inside ShowAlert itself. The count is
    // already 1 on the next line, without a press or a frame.
    view->ShowAlert(1.27f, [&] { ++confirmed; }, [&] { ++cancelled; });
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(cancelled, 0);
    EXPECT_FALSE(view->alertShown());
}

TEST_F(LoadingViewTest, SizeQuestionShowsOneDecimalAndItsButtonsAct) {
    // The size is rounded to one decimal, not cut: 1.27 shows as 1.3, and 250.04 as 250.0. A zero
    // size still shows its decimal.
    for (const auto& [size, line] : std::vector<std::pair<float, std::string>>{
             {1.27f, "本次更新大小：1.3MB"}, {0.0f, "本次更新大小：0.0MB"}, {250.04f, "本次更新大小：250.0MB"}}) {
        LoadingView* view = MakeView();
        int confirmed = 0, cancelled = 0;
        view->ShowAlert(size, [&] { ++confirmed; }, [&] { ++cancelled; });
        ASSERT_TRUE(view->go_alertcr);
        EXPECT_TRUE(view->go_alertcr->activeSelf());
        EXPECT_EQ(view->text_allsizecr->text(), line);
        // The numbering does not follow the object names: Text and Text1 take messages 33 and 34,
        // Text2 takes 15, and the buttons take 27 and 17.
        EXPECT_EQ(TextAt(view, "go_alertcr/Text")->text(), "line1");
        EXPECT_EQ(TextAt(view, "go_alertcr/Text1")->text(), "line2");
        EXPECT_EQ(TextAt(view, "go_alertcr/Text2")->text(), "提示");
        EXPECT_EQ(TextAt(view, "go_alertcr/btn_confirmcr/Text")->text(), "立即更新");
        EXPECT_EQ(TextAt(view, "go_alertcr/btn_cancelcr/Text")->text(), "取消");
        // Showing the box must not answer the question; neither callback may run before a press.
        EXPECT_EQ(confirmed, 0);

        // Cancel leaves the box up; confirm hides it and goes on once, however often it is pressed.
        view->btn_cancelcr->onClick.Invoke();
        EXPECT_EQ(cancelled, 1);
        EXPECT_TRUE(view->go_alertcr->activeSelf());
        view->btn_confirmcr->onClick.Invoke();
        view->btn_confirmcr->onClick.Invoke();
        EXPECT_EQ(confirmed, 1);
        EXPECT_FALSE(view->go_alertcr->activeSelf());
        // The callbacks refer to this round's counters, so the view that holds them is destroyed
        // before the counters go out of scope.
        engine::Object::DestroyImmediate(view->gameObject());
    }
}

TEST_F(LoadingViewTest, OrientationByWholeRatioSetsScalerAndBackground) {
    struct Case {
        int w, h;
        bool landscape;
    };
    // The whole-number quotient of width by height decides, and zero means portrait. 1080/2340 and
    // 999/1000 give 0; 1999/1000 and the square 1000/1000 give 1, so a square screen counts as
    // landscape.
    for (const Case& c : {Case{1080, 2340, false}, Case{2340, 1080, true}, Case{1000, 1000, true}, Case{1999, 1000, true},
                          Case{999, 1000, false}}) {
        EXPECT_EQ(LoadingView::IsLandscape(c.w, c.h), c.landscape) << c.w << "x" << c.h;
        engine::Screen::SetSize(c.w, c.h);
        LoadingView* view = MakeView();
        auto* scaler = view->gameObject()->GetComponent<engine::CanvasScaler>();
        engine::RectTransform* bg = view->bgLoading->rectTransform();
        if (c.landscape) {
            // Landscape scales by width. The background is anchored to both side edges at half
            // height, so a width delta of 0 means exactly the parent's width, while 1440 is a
            // fixed height.
            EXPECT_EQ(scaler->matchWidthOrHeight, 0.0f);
            EXPECT_EQ(bg->anchorMin(), (engine::Vector2{0, 0.5f}));
            EXPECT_EQ(bg->anchorMax(), (engine::Vector2{1, 0.5f}));
            EXPECT_EQ(bg->sizeDelta(), (engine::Vector2{0, 1440}));
        } else {
            // Portrait is the mirror case: scaling follows height, the background stretches from
            // bottom to top, and 810 is its fixed width.
            EXPECT_EQ(scaler->matchWidthOrHeight, 1.0f);
            EXPECT_EQ(bg->anchorMin(), (engine::Vector2{0.5f, 0}));
            EXPECT_EQ(bg->anchorMax(), (engine::Vector2{0.5f, 1}));
            EXPECT_EQ(bg->sizeDelta(), (engine::Vector2{810, 0}));
        }
        engine::Object::DestroyImmediate(view->gameObject());
    }
}

TEST_F(LoadingViewTest, RepeatedKeyStopsTheLanguageTextBeforeAnyField) {
    // The first line is valid and comes before the repeated key, yet FIRST_MSG_22 keeps its old
    // text. The whole text has to be parsed before any field is assigned, so a bad text cannot
    // leave a mix of old and new messages.
    EXPECT_THROW(FirstLang::Apply("FIRST_MSG_22=new\nFIRST_MSG_30=a\nFIRST_MSG_30=b"), TxtConfigDuplicateKey);
    EXPECT_EQ(FirstLang::FIRST_MSG_22, "安装包版本：");
    EXPECT_EQ(FirstLang::FIRST_MSG_30, "正在检查更新");
}

// ---------------------------------------------------------------- the clear box from a package bundle

std::shared_ptr<engine::ObjectTemplate> AlertBoxTemplate() {
    // Builds one template node: a RectTransform first, then the named component types, each with
    // an empty value map, then the children.
    auto node = [](std::string name, std::vector<std::string> types, std::vector<engine::TemplateNode> children = {}) {
        engine::TemplateNode n;
        n.name = std::move(name);
        n.components.push_back({"RectTransform", engine::AssetValue::MakeMap()});
        for (auto& type : types) n.components.push_back({std::move(type), engine::AssetValue::MakeMap()});
        n.children = std::move(children);
        return n;
    };
    // The names and nesting here are the paths looked up in the opened box. Case matters: the
    // cancel label is "text_cancelcr" with a small t, the others start with a capital. Right is OK
    // and left is cancel.
    engine::TemplateNode root = node("FirstAlertBox", {"Image"},
                                     {node("title", {}, {node("Text_titlecr", {"Text"})}), node("Text_msgcr", {"Text"}),
                                      node("btn_rightcr", {"Button"}, {node("Text_okcr", {"Text"})}),
                                      node("btn_leftcr", {"Button"}, {node("text_cancelcr", {"Text"})})});
    auto box = std::make_shared<engine::ObjectTemplate>(root);
    // This name is used twice: as the asset's name in the bundle, and as the object name that
    // Boxes counts under the view.
    box->name("FirstAlertBox");
    return box;
}

// Adds a real package file and a Player to the base fixture, since the clear box is loaded over
// several frames. A test calls Package first, then makes the view and runs frames until the box is
// there or has failed.
class LoadingViewClearTest : public LoadingViewTest {
protected:
    void SetUp() override {
        LoadingViewTest::SetUp();
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir_ = fs::temp_directory_path() / ("vorn-loadingview-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        savedPackage_ = engine::Application::facts().packagePath;
        savedData_ = engine::Application::facts().persistentDataPath;
        engine::PlayerOptions options;
        options.virtualClock = true;
        player_ = std::make_unique<engine::Player>(options);
    }
    void TearDown() override {
        // The player goes first, so that it is gone before the paths it ran with are put back and
        // the folder is deleted.
        player_.reset();
        engine::Application::facts().packagePath = savedPackage_;
        engine::Application::facts().persistentDataPath = savedData_;
        std::error_code ec;
        // With an error code the removal does not throw, so a folder that cannot be deleted does
        // not fail the test.
        fs::remove_all(dir_, ec);
        LoadingViewTest::TearDown();
    }
    // A package whose Android folder holds the clear box bundle, or nothing.
    void Package(bool withBox) {
        const std::string path = (dir_ / "package.zip").string();
        std::vector<std::uint8_t> bundle;
        engine::ZipWriter zip;
        ASSERT_TRUE(zip.Create(path));
        if (withBox) {
            auto box = AlertBoxTemplate();
            engine::AssetBundleWriter w("firstui/firstalertbox");
            w.salt(engine::AssetBundleWriter::SaltFor("firstui/firstalertbox", 3));
            ASSERT_OK(w.Add(box->name(), box->assetType(), engine::AssetCodec::Encode(*box)));
            bundle = w.Build();
            ASSERT_OK(zip.Add("assets/Android/firstui/firstalertbox.ab", bundle, false));
        } else {
            // The package without the box is still a valid zip with an entry under the same
            // Android folder, so the load fails because the bundle is absent and not because the
            // package cannot be read.
            static const std::vector<std::uint8_t> none{'x'};
            ASSERT_OK(zip.Add("assets/Android/other.txt", none, false));
        }
        ASSERT_OK(zip.Close());
        engine::Application::facts().packagePath = path;
        engine::Application::facts().persistentDataPath = (dir_ / "data").string();
        FirstUtil::ResetState();
        // Set after the reset, which could otherwise undo it. The value matches the folder name in
        // the zip entries above.
        FirstUtil::platform = "Android";
    }
    // Looks at direct children only, which is where the box is attached. Counting by name finds a
    // second box that alertUI, holding just one, would not reveal.
    int Boxes(LoadingView* view) const {
        int n = 0;
        for (int i = 0; i < view->transform()->childCount(); ++i)
            n += view->transform()->GetChild(i)->gameObject()->name() == "FirstAlertBox" ? 1 : 0;
        return n;
    }

    fs::path dir_;
    std::string savedPackage_, savedData_;
    std::unique_ptr<engine::Player> player_;
};

TEST_F(LoadingViewClearTest, TwoQuickPressesSendTheStepLogTwiceAndOpenOneBox) {
    Package(true);
    LoadingView* view = MakeView();
    FirstUtil::AddStepLog("1,InitWorker");
    Click(view->btnClearcr.get());
    Click(view->btnClearcr.get());  // before the box has loaded
    EXPECT_EQ(RecordsWithCode(MsgType::EnterGameLog), 2);
    ASSERT_TRUE(player_->RunUntil([&] { return static_cast<bool>(view->alertUI); }, 600));
    // The wait ends as soon as one box is there. These extra frames give a second one, had the
    // second press started it, time to appear before the count.
    player_->RunFrames(3);
    EXPECT_EQ(Boxes(view), 1);
    GameObject* box = view->alertUI.get();
    EXPECT_EQ(box->transform()->parent(), view->transform());
    EXPECT_EQ(box->transform()->Find("title/Text_titlecr")->gameObject()->GetComponent<engine::Text>()->text(), "提示");
    EXPECT_EQ(box->transform()->Find("Text_msgcr")->gameObject()->GetComponent<engine::Text>()->text(), "清除？");
    EXPECT_EQ(box->transform()->Find("btn_rightcr/Text_okcr")->gameObject()->GetComponent<engine::Text>()->text(), "确定");
    EXPECT_EQ(box->transform()->Find("btn_leftcr/text_cancelcr")->gameObject()->GetComponent<engine::Text>()->text(),
              "取消");

    // Cancel closes it; the next press opens a new one.
    box->transform()->Find("btn_leftcr")->gameObject()->GetComponent<engine::Button>()->onClick.Invoke();
    player_->RunFrames(2);
    // Closing must clear all three: the box, its bundle and the pressed flag. The next press can
    // then load from the start again.
    EXPECT_FALSE(view->alertUI);
    EXPECT_FALSE(view->alertAb);
    EXPECT_FALSE(view->_isClickClear);
    EXPECT_EQ(Boxes(view), 0);
    Click(view->btnClearcr.get());
    ASSERT_TRUE(player_->RunUntil([&] { return static_cast<bool>(view->alertUI); }, 600));
    // Two records from the quick presses and one from this press; closing the box added none.
    EXPECT_EQ(RecordsWithCode(MsgType::EnterGameLog), 3);
    view->closeAlertBox();
}

TEST_F(LoadingViewClearTest, AMissingBoxBundleIsReportedAndTheButtonStaysAlive) {
    Package(false);
    LoadingView* view = MakeView();
    Click(view->btnClearcr.get());
    // No box will come, so there is no condition to wait for and a fixed number of frames is run
    // instead.
    player_->RunFrames(60);
    EXPECT_FALSE(view->alertUI);
    // The flag must be cleared on failure too, or the second press below would not try the load
    // again and the failure count would stay at 1.
    EXPECT_FALSE(view->_isClickClear);
    EXPECT_EQ(RecordsWithCode(MsgType::LoadLocalFileFail), 1);
    // The next press sends the log and tries the box again.
    Click(view->btnClearcr.get());
    player_->RunFrames(60);
    EXPECT_EQ(RecordsWithCode(MsgType::LoadLocalFileFail), 2);
    EXPECT_EQ(RecordsWithCode(MsgType::EnterGameLog), 2);
    EXPECT_EQ(Boxes(view), 0);
}

}  // namespace
}  // namespace vorn
