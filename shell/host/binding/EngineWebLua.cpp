// WWWForm for the scripts' form posts (LuaCallCSharpUtil.VornPost): text and binary fields in the order
// added. A form belongs to the script that made it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/WWWForm.h"
#include "engine/lua/LuaClass.h"
#include "shell/host/binding/LuaApi.h"

namespace vorn {

void BindEngineWeb(engine::LuaEnv& env) {
    using F = engine::WWWForm;
    engine::LuaClass<F>(env, "WWWForm")
        .Constructor<>()
        .Method("AddField", [](F& f, const std::string& name, const std::string& value) { f.AddField(name, value); })
        .Method("AddField", [](F& f, const std::string& name, long long value) { f.AddField(name, value); })
        .Method("AddBinaryData",
                [](F& f, const std::string& name, std::vector<std::uint8_t> data, std::optional<std::string> fileName,
                   std::optional<std::string> mimeType) {
                    f.AddBinaryData(name, std::move(data), fileName.value_or(""), mimeType.value_or(""));
                });
}

}  // namespace vorn
