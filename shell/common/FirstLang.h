#pragma once
// The boot's texts, filled from the scene's language text asset (one key=value line per field) so that
// the boot can be localised without code. All empty until applied.
#include <string>
#include <string_view>

namespace vorn {

struct FirstLang {
    static inline std::string FIRST_MSG_4, FIRST_MSG_8, FIRST_MSG_10, FIRST_MSG_12, FIRST_MSG_13, FIRST_MSG_14,
        FIRST_MSG_15, FIRST_MSG_17, FIRST_MSG_18, FIRST_MSG_19, FIRST_MSG_20, FIRST_MSG_21, FIRST_MSG_22,
        FIRST_MSG_23, FIRST_MSG_24, FIRST_MSG_25, FIRST_MSG_26, FIRST_MSG_27, FIRST_MSG_28, FIRST_MSG_29,
        FIRST_MSG_30, FIRST_MSG_31, FIRST_MSG_32, FIRST_MSG_33, FIRST_MSG_34;

    // Sets every field named by a key of the text (TxtConfig's line rule, "#" lines included); keys that
    // name no field are ignored. Throws TxtConfigDuplicateKey for a repeated key, before any field is set.
    static void Apply(std::string_view text);
    // The field of a key name; null for any other name.
    static std::string* Field(std::string_view name);
    // All fields back to "".
    static void Clear();
};

}  // namespace vorn
