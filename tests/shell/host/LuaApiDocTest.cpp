// docs/lua-api.md's reference is what the bindings declare. This test fails when the two differ;
// VORN_UPDATE_DOCS=1 makes it rewrite the reference instead (cmake --build --preset asan --target lua-api-doc).
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/lua/LuaEnv.h"
#include "engine/lua/LuaReference.h"
#include "shell/host/binding/LuaApi.h"

namespace {

const std::string kBegin = "<!-- reference: generated from the bindings, do not edit by hand -->\n";
const std::string kEnd = "<!-- end of reference -->\n";

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(LuaApiDocTest, TheReferenceIsWhatTheBindingsDeclare) {
    engine::LuaEnv env;
    vorn::BindLuaApi(env);
    const std::string reference = engine::LuaReference(env.L());
    const std::string path = std::string(VORN_SOURCE_DIR) + "/docs/lua-api.md";
    std::string doc = ReadFile(path);
    const auto begin = doc.find(kBegin);
    const auto end = doc.find(kEnd);
    ASSERT_NE(begin, std::string::npos) << path << " lacks the reference markers";
    ASSERT_NE(end, std::string::npos) << path << " lacks the reference markers";
    const std::string current = doc.substr(begin + kBegin.size(), end - begin - kBegin.size());
    if (current == reference) return;
    const char* update = std::getenv("VORN_UPDATE_DOCS");
    if (update != nullptr && std::string(update) == "1") {
        doc.replace(begin + kBegin.size(), end - begin - kBegin.size(), reference);
        std::ofstream(path, std::ios::binary) << doc;
        return;
    }
    ADD_FAILURE() << path << " is stale: run `VORN_UPDATE_DOCS=1 ctest --preset asan -R LuaApiDocTest`";
}

}  // namespace
