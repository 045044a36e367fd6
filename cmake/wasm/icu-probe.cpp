// Run by scripts/wasm-deps under node after ICU is built: the trimmed data must still give what the engine
// asks of it (engine/text/Collator.cpp, Str.cpp, the map type files): the Chinese collation (pinyin order,
// not code point order), the root order for other cultures, the case-insensitive and symbol-ignoring
// strengths, case mapping and GB18030 decoding. Exits 1 when not.
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ucol.h>
#include <unicode/uloc.h>

#include <cstdio>
#include <cstring>

namespace {

// The collator the engine opens for a culture (language tag); null when ICU has none.
UCollator* Open(const char* tag) {
    UErrorCode status = U_ZERO_ERROR;
    char locale[ULOC_FULLNAME_CAPACITY] = "";
    int32_t parsed = 0;
    uloc_forLanguageTag(tag, locale, sizeof locale, &parsed, &status);
    status = U_ZERO_ERROR;
    UCollator* c = ucol_open(locale, &status);
    return U_FAILURE(status) ? nullptr : c;
}

struct Order {
    const char* culture;
    UColAttribute attribute;  // UCOL_ATTRIBUTE_COUNT: none
    UColAttributeValue value;
    const char* a;
    const char* b;
    UCollationResult expected;
};

}  // namespace

int main() {
    // 啊 (a, U+554A) and 波 (bo, U+6CE2): by code point 波 comes first, by pinyin 啊 does.
    const char* a = "\xe5\x95\x8a";
    const char* bo = "\xe6\xb3\xa2";
    const Order orders[] = {
        {"zh-CN", UCOL_ATTRIBUTE_COUNT, UCOL_DEFAULT, a, bo, UCOL_LESS},
        {"zh-Hans", UCOL_ATTRIBUTE_COUNT, UCOL_DEFAULT, a, bo, UCOL_LESS},
        {"en-US", UCOL_ATTRIBUTE_COUNT, UCOL_DEFAULT, "a", "B", UCOL_LESS},
        {"", UCOL_ATTRIBUTE_COUNT, UCOL_DEFAULT, "b", "A", UCOL_GREATER},
        {"zh-CN", UCOL_STRENGTH, UCOL_SECONDARY, "Abc", "aBC", UCOL_EQUAL},
        {"en-US", UCOL_ALTERNATE_HANDLING, UCOL_SHIFTED, "a-b", "ab", UCOL_EQUAL},
    };
    bool ok = true;
    for (const Order& o : orders) {
        UCollator* c = Open(o.culture);
        UErrorCode status = U_ZERO_ERROR;
        if (c != nullptr && o.attribute != UCOL_ATTRIBUTE_COUNT) ucol_setAttribute(c, o.attribute, o.value, &status);
        const UCollationResult r = c ? ucol_strcollUTF8(c, o.a, -1, o.b, -1, &status) : UCOL_EQUAL;
        if (c == nullptr || U_FAILURE(status) || r != o.expected) {
            std::printf("icu-probe: collation of '%s' and '%s' for \"%s\" is WRONG\n", o.a, o.b, o.culture);
            ok = false;
        }
        if (c) ucol_close(c);
    }
    const bool upper = u_toupper(0x00e9) == 0x00c9 && u_tolower(0x0391) == 0x03b1;
    char out[16] = "";
    UErrorCode status = U_ZERO_ERROR;
    const char gb[] = "\xb0\xa1";  // 啊 in GB18030
    ucnv_convert("UTF-8", "GB18030", out, sizeof out, gb, 2, &status);
    const bool gb18030 = U_SUCCESS(status) && std::strcmp(out, a) == 0;
    std::printf("icu-probe: collation %s, case mapping %s, GB18030 %s\n", ok ? "ok" : "WRONG", upper ? "ok" : "WRONG",
                gb18030 ? "ok" : "WRONG");
    return ok && upper && gb18030 ? 0 : 1;
}
