/*
 * Spreads the lines of a check text over the lookup tables of FirstResource and a few FirstUtil
 * fields, then picks the update URL, server list URL, check value and special type for this
 * package from them. The Pick methods see only what Apply has stored by then, and fall back to the
 * caller's default, an empty string or 0. The Lua main and gray update values go to the caller's
 * Extras instead.
 */
#include "shell/common/CheckTxt.h"

#include <vector>

#include "engine/text/Format.h"
#include "engine/text/Str.h"
#include "shell/common/FirstResource.h"
#include "shell/common/FirstUtil.h"
#include "shell/common/Log.h"

namespace vorn {

using engine::Str;
using R = FirstResource;

namespace {

const std::string* FindIn(const R::TextDic& dic, const std::string& key) {
    auto it = dic.find(key);
    return it == dic.end() ? nullptr : &it->second;
}

// "k;u;;1" sets the update URL and check value of k and leaves its server list alone, since empty
// URLs are skipped; an empty check value is stored.
void ApplySemicolonForm(const std::vector<std::string>& p) {
    if (p.size() >= 2 && !p[1].empty()) R::UpdateUrlDic[p[0]] = p[1];
    if (p.size() >= 3 && !p[2].empty()) R::ServerListDic[p[0]] = p[2];
    if (p.size() >= 4) {
        Log::Debug("checkKey:" + p[0]);
        Log::Debug("checkValue:" + p[3]);
        R::CheckDic[p[0]] = p[3];
        if (p.size() >= 5) R::SpcCheckDic[p[0]] = p[4];
    }
}

// Needs all three fields, in the order key, update URL, server list URL.
void ApplyBarForm(const std::vector<std::string>& p) {
    if (p.size() < 3) return;
    if (!p[2].empty()) R::ServerListDic2[p[0]] = p[2];
    if (!p[1].empty()) {
        Log::Debug(engine::Format("init: {0} = {1}", p[0], p[1]));
        R::UpdateUrlDic2[p[0]] = p[1];
    }
}

void ApplyCommaForm(const std::vector<std::string>& p, std::string_view uidKey, CheckTxt::Extras& extras) {
    if (p.size() < 3) return;
    if (p[0] == "luamain") {
        extras.luaMainUrl = p[1];
        extras.luaMainCrc = p[2];
    } else if (p[0] == "ctr") {
        if (p.size() == 4) {
            FirstUtil::CtrPara1 = p[2];
            FirstUtil::CtrPara2 = p[3];
        }
    } else if (p[0] == "grayupdate") {
        // The empty key is ruled out first because every text contains an empty string.
        if (!uidKey.empty() && Str::Contains(p[1], uidKey)) {
            extras.tempGrayUpdateUrl = p[2];
            if (p.size() >= 4) FirstUtil::TempGrayUpdateServerListUrl = p[3];
        }
    }
}

}  // namespace

// Each line is tried in all three forms; one without a form's separator has too few fields there
// and is ignored. For a repeated key the later line wins.
void CheckTxt::Apply(std::string_view txt, std::string_view uidKey, Extras& extras) {
    if (FirstUtil::noCheck == 1) return;
    Log::Debug("checkTxt:" + std::string(txt));
    for (const std::string& line : FirstUtil::ReadAllLines(txt)) {
        ApplySemicolonForm(Str::Split(line, ';'));
        ApplyBarForm(Str::Split(line, '|'));
        ApplyCommaForm(Str::Split(line, ','), uidKey, extras);
    }
}

// The first hit decides: package key, package name, resource key, then apk id.
std::string CheckTxt::PickUpdateUrl(std::string_view gameDefineUrl) {
    if (auto* v = FindIn(R::UpdateUrlDic, R::PackageKey)) return *v;
    if (auto* v = FindIn(R::UpdateUrlDic2, FirstUtil::PackageName)) return *v;
    if (auto* v = FindIn(R::UpdateUrlDic, R::ResourceKey)) return *v;
    if (auto* v = FindIn(R::UpdateUrlDic2, FirstUtil::ApkId)) return *v;
    return std::string(gameDefineUrl);
}

std::string CheckTxt::PickCheckCtr() {
    if (auto* v = FindIn(R::CheckDic, R::PackageKey)) return *v;
    if (auto* v = FindIn(R::CheckDic, R::ResourceKey)) return *v;
    return "";
}

int CheckTxt::PickSpcType() {
    const std::string* v = FindIn(R::SpcCheckDic, R::PackageKey);
    if (!v) v = FindIn(R::SpcCheckDic, R::ResourceKey);
    if (!v) return 0;
    std::int32_t value = 0;
    if (!Str::TryParseInt(*v, value)) {
        // The value comes from the downloaded text, so only its first 64 characters are logged.
        Log::Error("check.txt: special type is not a number: " + Str::Substring(*v, 0, 64));
        return 0;
    }
    return value;
}

// Searches in the order of PickUpdateUrl, but a gray update server list stored by Apply overrides
// any hit.
std::string CheckTxt::PickServerListUrl(std::string_view gameDefineUrl) {
    std::string url;
    if (auto* v = FindIn(R::ServerListDic, R::PackageKey)) url = *v;
    else if (auto* v2 = FindIn(R::ServerListDic2, FirstUtil::PackageName)) url = *v2;
    else if (auto* v3 = FindIn(R::ServerListDic, R::ResourceKey)) url = *v3;
    else if (auto* v4 = FindIn(R::ServerListDic2, FirstUtil::ApkId)) url = *v4;
    else url = std::string(gameDefineUrl);
    if (FirstUtil::TempGrayUpdateServerListUrl && !FirstUtil::TempGrayUpdateServerListUrl->empty())
        url = *FirstUtil::TempGrayUpdateServerListUrl;
    return url;
}

}  // namespace vorn
