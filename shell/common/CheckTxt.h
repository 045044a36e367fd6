#pragma once
// check.txt, fetched from the update root at every start: per line a ";" form (key;update URL;server-list
// URL;check mode;special type), a "|" form (id|update URL|server-list URL) and a "," form ("luamain",
// "ctr", "grayupdate" lines). The tables it fills live in FirstResource; this class reads the text and
// picks the winning entries.
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

class CheckTxt {
public:
    // What a check text gives besides the FirstResource tables.
    struct Extras {
        std::string luaMainUrl, luaMainCrc;
        std::string tempGrayUpdateUrl;
    };

    // Fills the check tables of FirstResource, FirstUtil::CtrPara1/2 and TempGrayUpdateServerListUrl from
    // the text. `uidKey` is the stored "UIDKey" preference of the gray-update rule (a substring test).
    static void Apply(std::string_view txt, std::string_view uidKey, Extras& extras);

    // The winners after the text was applied (first hit in the listed order).
    static std::string PickUpdateUrl(std::string_view gameDefineUrl);
    static std::string PickCheckCtr();
    // Special type: a value that is not a decimal int is reported and counts as 0.
    static int PickSpcType();
    static std::string PickServerListUrl(std::string_view gameDefineUrl);
};

}  // namespace vorn
