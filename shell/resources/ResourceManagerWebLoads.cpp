// Plain web loads by address and form posts of the resource manager.
#include "engine/assets/AssetBundle.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture2D.h"
#include "engine/assets/DownloadHandlerAssetBundle.h"
#include "engine/assets/DownloadHandlerTexture.h"
#include "engine/io/WebRequest.h"
#include "engine/text/Format.h"
#include "shell/common/Log.h"
#include "shell/resources/ResourceManager.h"
#include "shell/common/RecordEntry.h"
#include "shell/common/RecordType.h"

namespace vorn {

// Failures of a load started here reach the callback and are also written to the log and the
// records; the NotLog variant below differs only in passing false, which leaves them to the
// callback alone.
void ResourceManager::LoadHttpAsset(const std::string& url, int loadType, LoadAssetFinish callback) {
    StartRoutine(LoadHttpAssetReal(url, loadType, std::move(callback), true));
}

void ResourceManager::LoadHttpAssetNotLog(const std::string& url, int loadType, LoadAssetFinish callback) {
    StartRoutine(LoadHttpAssetReal(url, loadType, std::move(callback), false));
}

// The address and callback are taken by value because the routine goes on after co_await, when the
// caller's own arguments may be gone. A callback, when given, runs once per finished load: with a
// null object on failure, else with the converted content, and both times with the address as it
// was passed in.
engine::Routine ResourceManager::LoadHttpAssetReal(std::string url, int loadType, LoadAssetFinish callback, bool isLog) {
    std::unique_ptr<engine::WebRequest> request;
    // The request kind chosen here has to match the conversion in the switch below: 4 and 3 use
    // the bundle and texture requests whose GetContent is called later, and every other type is a
    // plain GET.
    if (loadType == 4) request = engine::WebRequestAssetBundle::GetAssetBundle(url);
    else if (loadType == 3) request = engine::WebRequestTexture::GetTexture(url);
    else request = engine::WebRequest::Get(url);
    co_await request->SendWebRequest();
    if (request->result() != engine::WebRequestResult::Success) {
        const std::string text = engine::Format("{0} download error: {1}", request->url(), request->error());
        if (callback) callback(nullptr, url);
        if (isLog) {
            Log::Error(text);
            RecordEntry::Error(RecordType::DownNetResFail, text);
        }
        request->Dispose();
        co_return;
    }
    LoadedObject result;
    // A type outside 1 to 4 leaves the result null. Type 7, for instance, is downloaded by the
    // plain GET, and its callback then gets a null object although the request succeeded.
    switch (loadType) {
        case 1: result = std::make_shared<engine::TextAsset>(url, request->downloadHandler()->text()); break;
        case 2: {
            // Bytes travel as a text asset holding them, the object type the callback takes.
            auto* buffer = dynamic_cast<engine::DownloadHandlerBuffer*>(request->downloadHandler());
            // With a handler of another class the cast gives null, and the callback receives a
            // text asset without bytes, not a null object.
            result = std::make_shared<engine::TextAsset>(url, buffer ? buffer->TakeData() : std::vector<std::uint8_t>{});
            break;
        }
        case 3: result = engine::WebRequestTexture::GetContent(*request); break;
        case 4: result = engine::WebRequestAssetBundle::GetContent(*request); break;
        default: break;
    }
    // The content has been taken out above, before the request is disposed, so the callback runs
    // with the request already released.
    request->Dispose();
    if (callback) callback(std::move(result), url);
}

void ResourceManager::VornPost(const std::string& url, const engine::WWWForm& form,
                               std::function<void(std::optional<std::string>)> callback) {
    StartRoutine(PostReal(url, form, std::move(callback)));
}

// Address and form are copies owned by the routine, since it outlives the call that started it.
// The callback can tell two cases apart: no value means the post failed, while an empty string
// means it succeeded without a body or without a download handler.
engine::Routine ResourceManager::PostReal(std::string url, engine::WWWForm form,
                                          std::function<void(std::optional<std::string>)> callback) {
    // Owned by the routine: abandoning the routine disposes the request.
    auto request = engine::WebRequest::Post(url, form);
    co_await request->SendWebRequest();
    if (request->isNetworkError() || request->isHttpError()) {
        if (callback) callback(std::nullopt);
        // The failure is recorded whether or not there is a callback to tell.
        RecordEntry::Error(RecordType::DownNetResFail, engine::Format("{0} Post error: {1}", url, request->error()));
    } else if (callback) {
        callback(request->downloadHandler() ? request->downloadHandler()->text() : std::string());
    }
    request->Dispose();
}

}  // namespace vorn
