// Web loads of the resource manager besides the plain ones: the engine's older web loader, texts of the
// package (scrambled when the shell's XOR key is set) and the configuration files of the content servers.
#include <memory>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture2D.h"
#include "engine/assets/WWW.h"
#include "engine/io/DownloadHandler.h"
#include "engine/io/WebRequest.h"
#include "engine/text/Format.h"
#include "shell/common/FirstUtil.h"
#include "shell/common/Log.h"
#include "shell/common/RecordEntry.h"
#include "shell/common/RecordType.h"
#include "shell/resources/ResourceManager.h"

namespace vorn {

namespace {

// Every load here is a pair: a plain method starts a coroutine with StartRoutine, and the
// coroutine sends one request and answers through the callback it was given. None of them retries,
// checks a CRC or stores the result. A failed load answers with a null object or, for texts, with
// nullopt, while an empty text still counts as a success. The older web loader and the key files
// also log and record their failures, whereas a failed package text is reported to the caller
// alone.
std::vector<std::uint8_t> TakeBytes(engine::WebRequest& request) {
    auto* buffer = dynamic_cast<engine::DownloadHandlerBuffer*>(request.downloadHandler());
    return buffer ? buffer->TakeData() : std::vector<std::uint8_t>{};
}

// The record type of a failed key file: by host, and whether it is the server list (load type 2).
int KeyFileRecordType(int loadType, bool isBakHost) {
    if (loadType == 2) return isBakHost ? RecordType::BakHostServerList : RecordType::MainHostServerList;
    return isBakHost ? RecordType::BakHostKeyFile : RecordType::MainHostKeyFile;
}

}  // namespace

void ResourceManager::LoadHttpAssetByWWW(const std::string& url, int loadType, LoadAssetFinish callback) {
    StartRoutine(LoadHttpAssetByWWWReal(url, loadType, std::move(callback)));
}

// The url and callback are taken by value because the coroutine outlives the call that started it;
// references to the caller's arguments could dangle after the first co_await.
engine::Routine ResourceManager::LoadHttpAssetByWWWReal(std::string url, int loadType, LoadAssetFinish callback) {
    // Owned by the routine: abandoning the routine cancels the load.
    auto www = std::make_shared<engine::WWW>(url);
    co_await www;
    // A load that ended without being done counts as failed even if its error text is empty.
    if (!www->isDone() || !www->error().empty()) {
        const std::string text = engine::Format("Error Path:{0}||Error Msg:{1}", url, www->error());
        Log::Error(text);
        RecordEntry::Error(RecordType::DownNetResFail, text);
        www->Dispose();
        if (callback) callback(nullptr, url);
        co_return;
    }
    LoadedObject result;
    // The load type picks the form of the answer: 1 text, 2 raw bytes, 3 texture, 4 bundle.
    // Another number, say 5, leaves the result empty, and the callback gets it with nothing
    // logged.
    switch (loadType) {
        case 1: result = std::make_shared<engine::TextAsset>(url, www->text()); break;
        case 2: {
            const auto bytes = www->bytes();
            result = std::make_shared<engine::TextAsset>(url, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
            break;
        }
        case 3: result = www->texture(); break;
        case 4: result = www->assetBundle(); break;
        default: break;
    }
    www->Dispose();
    if (callback) callback(std::move(result), url);
}

void ResourceManager::GetStreamTxt(const std::string& url, LoadTextFinish callback) {
    StartRoutine(GetStreamTxtReal(url, std::move(callback)));
}

engine::Routine ResourceManager::GetStreamTxtReal(std::string url, LoadTextFinish callback) {
    std::shared_ptr<engine::WebRequest> request = engine::WebRequest::Get(url);
    co_await request->SendWebRequest();
    std::optional<std::string> result;
    if (request->result() == engine::WebRequestResult::Success) {
        // With a key set, the XOR has to run over the raw bytes before they become a string; with
        // key 0 the handler's text is used as it came.
        if (const std::uint8_t key = FirstUtil::XorKey(); key != 0) {
            auto bytes = TakeBytes(*request);
            FirstUtil::SimpleXor(bytes, key);
            result = std::string(bytes.begin(), bytes.end());
        } else {
            result = request->downloadHandler() ? request->downloadHandler()->text() : std::string();
        }
    }
    request->Dispose();
    if (callback) callback(std::move(result), url);
}

void ResourceManager::LoadKeyFile(const std::string& url, int loadType, bool isBakHost, LoadTextFinish callback) {
    StartRoutine(LoadKeyFileReal(url, loadType, isBakHost, std::move(callback)));
}

engine::Routine ResourceManager::LoadKeyFileReal(std::string url, int loadType, bool isBakHost, LoadTextFinish callback) {
    std::shared_ptr<engine::WebRequest> request = engine::WebRequest::Get(url);
    co_await request->SendWebRequest();
    if (request->result() == engine::WebRequestResult::Success) {
        std::string text = request->downloadHandler() ? request->downloadHandler()->text() : std::string();
        request->Dispose();
        if (callback) callback(std::move(text), url);
        co_return;
    }
    // On failure the callback runs before the report, so whatever it does comes ahead of the log
    // entry. The request is disposed of only after GetErrorInfo has read it.
    if (callback) callback(std::nullopt, url);
    const std::string text =
        GetErrorInfo(*request, isBakHost ? "BakHost Download Error:" : "MainHost Download Error:");
    request->Dispose();
    Log::Error(text);
    RecordEntry::Error(KeyFileRecordType(loadType, isBakHost), text);
}

}  // namespace vorn
