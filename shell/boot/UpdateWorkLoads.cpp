// UpdateWork: update roots, backup roots, the key-file loaders and the one bundle or key-file request.
#include <chrono>

#include "engine/core/Settings.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/Texture2D.h"
#include "engine/io/WebRequest.h"
#include "engine/text/Format.h"
#include "engine/text/Str.h"
#include "shell/common/FirstUtil.h"
#include "shell/common/MsgType.h"
#include "shell/boot/UpdateWork.h"
#include "shell/common/RequestErrorText.h"
#include "shell/common/Util.h"
#include "shell/common/Log.h"
#include "shell/telemetry/FirstRecordMsg.h"

namespace vorn {

using engine::Str;

namespace {

// A request without a download handler gives an empty text, so a caller cannot tell it from an
// empty body.
std::string BodyText(const engine::WebRequest& www) {
    return www.downloadHandler() ? www.downloadHandler()->text() : std::string();
}

// Returns a copy of the body, so callers may XOR it in place or move it on, and it outlives the
// request's Dispose.
std::vector<std::uint8_t> BodyBytes(const engine::WebRequest& www) {
    if (!www.downloadHandler()) return {};
    auto data = www.downloadHandler()->data();
    return {data.begin(), data.end()};
}

bool Succeeded(const engine::WebRequest& www) {
    return www.isDone() && www.result() == engine::WebRequestResult::Success;
}

// Takes the pointer by reference and leaves it null; a null _wwwDown is how the other methods
// recognise that there is no request to judge.
void Dispose(std::unique_ptr<engine::WebRequest>& www) {
    if (www) www->Dispose();
    www.reset();
}

}  // namespace

// ---------------------------------------------------------------- URLs

std::string UpdateWork::FormatRoot(std::string_view root) const {
    // A plain replacement rather than a format: the root comes from the CDN's check.txt and may hold braces.
    if (!Str::Contains(root, "{0}")) return std::string(root);
    // With 123 as the seconds, "base{0}/" becomes "base/cdnconfig_123/"; a root without the mark
    // passes through unchanged.
    return Str::Replace(root, "{0}", "/cdnconfig_" + std::to_string(Util::FileTimeSeconds()));
}

// Asking for the backup host is only a preference: while BakHost is empty the main update root is
// used, so the result still names a usable root. The file name is appended as it is, so the root
// has to bring its own separator.
std::string UpdateWork::GetUrl(std::string_view fileName, bool isBakHost) const {
    const std::string& root = isBakHost && !FirstUtil::BakHost.empty() ? FirstUtil::BakHost : _updateUrl;
    return FormatRoot(root) + std::string(fileName);
}

// The counterpart of GetUrl for files under loadRootPath. The backup root is optional, and both an
// unset and an empty one fall back to loadRootPath.
std::string UpdateWork::GetUrl1(std::string_view fileName, bool isBakHost) const {
    const std::string root = isBakHost && FirstUtil::LoadRootPathBakHost && !FirstUtil::LoadRootPathBakHost->empty()
                                 ? *FirstUtil::LoadRootPathBakHost
                                 : loadRootPath;
    return FormatRoot(root) + std::string(fileName);
}

// The resource manager reads from bundles in this build, so key files always come from the CDN.
std::string UpdateWork::GetUri(std::string_view fileName, bool isBakHost) const { return GetUrl(fileName, isBakHost); }

std::string UpdateWork::GetUri1(std::string_view fileName, bool isBakHost) const { return GetUrl1(fileName, isBakHost); }

// The version has no influence on the path; it is the same address GetUri1 gives.
std::string UpdateWork::changePath(std::string_view fileName, std::string_view /*version*/, bool isBakHost) const {
    return GetUri1(fileName, isBakHost);
}

// Derives the backup root from _updateUrl as it stands at the call, so _updateUrl must be set
// first and a later change of it is not followed. With the label "cdn", a host part "cdn" becomes
// "cdn-bak". Without the switch or the label BakHost keeps its value.
void UpdateWork::InitBakHost() {
    if (FirstUtil::IsBakHost != 1) return;
    const std::string label = engine::Settings::Current().GetString("boot.cdn_host_label");
    if (label.empty()) return;
    FirstUtil::BakHost = Str::Replace(_updateUrl, label, label + "-bak");
}

// Works from FirstUtil::LoadRootPath, not from the member loadRootPath. If that is unset the
// result is an empty string, which GetUrl1 treats as no backup root.
void UpdateWork::InitLoadRootPathBakHost() {
    if (FirstUtil::IsBakHost != 1) return;
    const std::string label = engine::Settings::Current().GetString("boot.cdn_host_label");
    if (label.empty()) return;
    FirstUtil::LoadRootPathBakHost = Str::Replace(FirstUtil::LoadRootPath.value_or(""), label, label + "-bak");
}

// ---------------------------------------------------------------- key files

engine::Routine UpdateWork::LoadKeyFileAttempts(std::string path, bool versioned) {
    // Twice on the main host, then once on the backup host; the caller judges the last request.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // A versioned file is looked up under loadRootPath, any other under the update root.
        BeginDownLoad(versioned ? GetUri1(path, false) : GetUri(path, false), 0);
        co_await _wwwDown.get();
        // A success leaves the finished request in _wwwDown, where EndDownLoadTxt picks it up; a
        // failure has been reported and disposed of by CheckEndLoad before the next attempt
        // starts.
        if (CheckEndLoad()) co_return;
    }
    // No CheckEndLoad follows this attempt: its failure is reported by the caller's
    // EndDownLoadTxt, which would otherwise find no request left to describe. Without a configured
    // backup root this is a third try on the main one.
    BeginDownLoad(versioned ? GetUri1(path, true) : GetUri(path, true), 0);
    co_await _wwwDown.get();
}

// The path is taken by value because the coroutine can outlive the caller's argument; it is then
// moved into the inner routine for the same reason.
engine::Routine UpdateWork::LoadRootKeyTxt(std::string path, int /*percentAdd*/) {
    co_await LoadKeyFileAttempts(std::move(path), false);
}

engine::Routine UpdateWork::LoadKeyTxt(std::string path, int /*percentAdd*/) {
    co_await LoadKeyFileAttempts(std::move(path), true);
}

// There is one request slot, so starting a download drops whatever _wwwDown still held; its result
// must have been taken before. The stall timeout is set before sending so that it covers the whole
// transfer.
void UpdateWork::BeginDownLoad(const std::string& path, int /*percentAdd*/) {
    FirstUtil::WriteLog("download file:" + path);
    Dispose(_wwwDown);
    _wwwDown = engine::WebRequest::Get(path);
    _wwwDown->stallTimeout(StallSeconds());
    _wwwDown->SendWebRequest();
}

void UpdateWork::BeginDownLoadAb(const std::string& path, bool /*isLocal*/, int /*percentAdd*/) {
    // Bundles are fetched as bytes and opened from memory, which also covers the scrambled package case.
    FirstUtil::WriteLog("download file:" + path);
    Dispose(_wwwDown);
    _wwwDown = engine::WebRequest::Get(path);
    _wwwDown->SendWebRequest();
}

// Judges an attempt on the main host without consuming a good result: true keeps the request for
// EndDownLoadTxt, false leaves _wwwDown null.
bool UpdateWork::CheckEndLoad() {
    if (_wwwDown && Succeeded(*_wwwDown)) return true;
    // The error text is built before Dispose, since it is read from the request itself.
    const std::string text = GetErrorInfo("MainHost Download Error:");
    Log::Error(text);
    FirstRecordMsg::Error(text, MsgType::MainHostKeyFile);
    Dispose(_wwwDown);
    return false;
}

// Consumes the request in _wwwDown, whatever its outcome. An empty return stands for a failed
// download as well as for an empty file. isBakHost does not select a host here; it only chooses
// the wording and, for key files, the code of the report.
std::string UpdateWork::EndDownLoadTxt(bool isKeyFile, bool isBakHost) {
    if (!_wwwDown || !Succeeded(*_wwwDown)) {
        const std::string text = GetErrorInfo(isBakHost ? "BakHost Download Error:" : "MainHost Download Error:");
        const int code = isKeyFile ? (isBakHost ? MsgType::BakHostKeyFile : MsgType::MainHostKeyFile)
                                   : MsgType::DownLoadNetFileFail;
        Log::Error(text);
        FirstRecordMsg::Error(text, code);
        Dispose(_wwwDown);
        return "";
    }
    FirstUtil::WriteLog(engine::Format("{0} download ok [{1}]", _wwwDown->url(), _wwwDown->downloadedBytes()));
    std::string text = BodyText(*_wwwDown);
    Dispose(_wwwDown);
    return text;
}

// Covers the case of no request, because GetErrorInfo2 takes a reference and needs a live one.
std::string UpdateWork::GetErrorInfo(std::string_view keyInfo) const {
    if (!_wwwDown) return std::string(keyInfo) + "\n" + "url:\n" + "errorInfo:no request\n" + "responseCode:0\n" +
                          "ResponseHeaders:\n";
    return GetErrorInfo2(*_wwwDown, keyInfo);
}

std::string UpdateWork::GetErrorInfo2(const engine::WebRequest& www, std::string_view keyInfo) {
    return RequestErrorText(www, keyInfo);
}

// ---------------------------------------------------------------- bundles and local texts

std::shared_ptr<engine::AssetBundle> UpdateWork::EndLoadAssetBundle(bool isLocal) {
    // No request gives null without a report; a request that failed is reported inside
    // BundleFromRequest.
    if (!_wwwDown) return nullptr;
    std::shared_ptr<engine::AssetBundle> bundle = BundleFromRequest(*_wwwDown, isLocal, true);
    Dispose(_wwwDown);
    return bundle;
}

// Returns null on every failure and reports it once at the end, whether the transfer failed or the
// bytes were no bundle. The request is only read; disposing of it stays with the caller.
std::shared_ptr<engine::AssetBundle> UpdateWork::BundleFromRequest(const engine::WebRequest& www, bool isLocal,
                                                                   bool logSuccess) {
    const std::string url = www.url();
    std::string failure;
    std::shared_ptr<engine::AssetBundle> bundle;
    if (!Succeeded(www)) {
        failure = engine::Format("WWW Download Error:{0} Error Msg:{1}", url, www.error());
    } else {
        std::vector<std::uint8_t> bytes = BodyBytes(www);
        // The size is taken now because the bytes are moved into LoadFromMemory before the log
        // lines need it.
        const std::size_t size = bytes.size();
        // Only local files are XORed, and a key of 0 means they are stored plain.
        if (isLocal && FirstUtil::XorKey() != 0) FirstUtil::SimpleXor(bytes, FirstUtil::XorKey());
        // A load error and a null bundle are folded into one null check.
        bundle = engine::AssetBundle::LoadFromMemory(std::move(bytes)).value_or(nullptr);
        if (!bundle) failure = engine::Format("WWW Download Exception:{0} The File Size:{1}", url, size);
        else if (logSuccess) FirstUtil::WriteLog(engine::Format("WWW Download Ok:{0} The File Size:{1}", url, size));
    }
    if (!failure.empty()) {
        Log::Error(failure);
        FirstRecordMsg::Error(failure, MsgType::LoadLocalFileFail);
    }
    return bundle;
}

void UpdateWork::ReportLocalFailure(const std::string& url, const std::string& error) {
    Log::Error("loadError:" + url);
    Log::Error("loadError:" + error);
    FirstRecordMsg::Error("loadError:" + error, MsgType::LoadLocalFileFail);
}

// Takes ownership of the request and disposes of it on each path that has one. A null request
// gives an empty text silently, a failed one gives an empty text after a report.
std::string UpdateWork::getWebTxt(std::unique_ptr<engine::WebRequest> www, bool isLocal, bool showLog) {
    if (!www) return "";
    std::string text;
    if (!Succeeded(*www)) {
        ReportLocalFailure(www->url(), www->error());
    } else if (isLocal && FirstUtil::XorKey() != 0) {
        // The XOR has to run on the raw bytes, before they are treated as text.
        std::vector<std::uint8_t> bytes = BodyBytes(*www);
        FirstUtil::SimpleXor(bytes, FirstUtil::XorKey());
        text.assign(bytes.begin(), bytes.end());
    } else {
        text = BodyText(*www);
    }
    if (showLog && !text.empty()) FirstUtil::WriteLog("WWW Value:" + text);
    Dispose(www);
    return text;
}

// Owns and disposes of the request as getWebTxt does, and returns null for a missing request, a
// failed one or an undecodable image.
std::shared_ptr<engine::Texture2D> UpdateWork::getWebTex(std::unique_ptr<engine::WebRequest> www, bool /*isLocal*/) {
    if (!www) return nullptr;
    std::shared_ptr<engine::Texture2D> texture;
    if (!Succeeded(*www)) {
        ReportLocalFailure(www->url(), www->error());
    } else {
        auto candidate = std::make_shared<engine::Texture2D>();
        const std::vector<std::uint8_t> bytes = BodyBytes(*www);
        // The candidate is handed out only after it decoded, so a caller never receives a blank
        // texture; the status stays in scope for the else branch, which reports its error.
        if (const engine::Status loaded = candidate->LoadImage(bytes); loaded) texture = std::move(candidate);
        else ReportLocalFailure(www->url(), "image cannot be decoded: " + loaded.error());
    }
    Dispose(www);
    return texture;
}

}  // namespace vorn
