// The loading view in a real boot: a template without the size box starts a large download at once.
#include "BootRun.h"
#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Camera.h"
#include "engine/ui/Canvas.h"
#include "shell/boot/LoadingView.h"
#include "shell/boot/UpdateWork.h"
#include "shell/common/FirstUtil.h"
#include "shell/common/content/FileList.h"

namespace vorn::test {
namespace {

class BootLoadingView : public BootRun {};

TEST_F(BootLoadingView, TemplateWithoutSizeBoxStartsALargeDownloadAtOnce) {
    // 1,300 KB on a mobile network is a download the view would ask about.
    const std::string name = "lib/big.ab";
    const std::string content = "bytes of the big bundle";
    const std::string crc = FirstUtil::CrcText(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(content.data()), content.size()));
    const std::string base = FileList::Write({{name, crc, 1300}});
    Cdn("check.txt", "");
    Cdn("version.txt", "1.1.0\n");
    Cdn("1.1.0/" + name, content);
    Cdn("1.1.0/filelist.txt", base + "lua_main.ab\t00000000\t1\n");
    Cdn("1.1.0/basefilelist_little.txt", base);
    Out("packversion.txt", "1.0.9");
    Out("version.txt", "version=1.0.9\n");
    Out("initPack.txt", "1");
    Out("filelist.txt", "");
    engine::Application::facts().internetReachability = engine::NetworkReachability::ReachableViaCarrierDataNetwork;

    BootPackage package;
    package.gameDefine = "id=vorn_apk\nplatform=1\nupdate_url=" + MainRoot() + "\n";
    package.withLoadingView = true;
    package.withSizeAlert = false;
    Start(package);
    ASSERT_TRUE(RunUntil([&] { return HasStep("8,LoadComplete:"); })) << StepLog();
    LoadingView* view = UpdateWork::Instance()->loadingView();
    ASSERT_NE(view, nullptr);
    // The view's canvas sees through the scene's camera.
    auto* canvas = view->gameObject()->GetComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->worldCamera(), engine::GameObject::Find("MainCamera")->GetComponent<engine::Camera>());
    EXPECT_NE(canvas->worldCamera(), nullptr);
    EXPECT_FALSE(view->go_alertcr);
    EXPECT_FALSE(view->alertShown());
    EXPECT_EQ(ReadOut(name), content);
    EXPECT_EQ(RequestsTo("cdn.vorn.test", "/1.1.0/" + name), 1);
}

}  // namespace
}  // namespace vorn::test
