// Run by scripts/wasm-deps under node after ICU is built: the trimmed data must still give the Chinese
// collation (pinyin order, not code point order), case mapping and GB18030 decoding. Exits 1 when not.
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ucol.h>
#include <unicode/uloc.h>

#include <cstdio>
#include <cstring>

int main() {
    UErrorCode status = U_ZERO_ERROR;
    char locale[ULOC_FULLNAME_CAPACITY] = "";
    int32_t parsed = 0;
    uloc_forLanguageTag("zh-CN", locale, sizeof locale, &parsed, &status);
    UCollator* c = ucol_open(locale, &status);
    if (U_FAILURE(status) || status == U_USING_DEFAULT_WARNING) {
        std::printf("icu-probe: no Chinese collation (%s)\n", u_errorName(status));
        return 1;
    }
    // 波 (bo, U+6CE2) sorts before 啊 (a, U+554A) by code point, after it by pinyin.
    const char* a = "\xe5\x95\x8a";
    const char* bo = "\xe6\xb3\xa2";
    const bool pinyin = ucol_strcollUTF8(c, a, -1, bo, -1, &status) == UCOL_LESS;
    ucol_close(c);
    const bool upper = u_toupper(0x00e9) == 0x00c9 && u_tolower(0x0391) == 0x03b1;
    char out[16] = "";
    status = U_ZERO_ERROR;
    const char gb[] = "\xb0\xa1";  // 啊 in GB18030
    ucnv_convert("UTF-8", "GB18030", out, sizeof out, gb, 2, &status);
    const bool gb18030 = U_SUCCESS(status) && std::strcmp(out, a) == 0;
    std::printf("icu-probe: pinyin order %s, case mapping %s, GB18030 %s\n", pinyin ? "ok" : "WRONG",
                upper ? "ok" : "WRONG", gb18030 ? "ok" : "WRONG");
    return pinyin && upper && gb18030 ? 0 : 1;
}
