#pragma once
// The settings' declarations are the built-in defaults (settings/default.toml): every key a file may set
// is declared there with a value of the right type and, in the comments above it, what it means. This
// checks an operator's file against them and renders docs/settings.md from them, so the check and the
// reference cannot drift apart.
#include <toml++/toml.h>

#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace engine {

// Every key of `doc` must be declared in `schema` with a value of the same kind (an integer also serves
// where a float is declared; array elements take the kind of the declared array's elements, strings for a
// declared empty array). The error lists each offence as "SOURCE:LINE: ..." and names, for a near miss,
// the key that was probably meant.
Status CheckSettings(const toml::table& doc, const toml::table& schema, std::string_view source);

// The Markdown reference of the declarations in `defaultText` (the text of settings/default.toml):
// a section per table with the comment lines after its header as the introduction, and a row per key
// with its default and the comment lines directly above it (and after it on the same line).
std::string RenderSettingsReference(std::string_view defaultText);

}  // namespace engine
