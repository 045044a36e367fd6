// The effect, render, audio and map-object classes as scripts use them.
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <gtest/gtest.h>

#include "hosts/fmod/FmodStandIn.h"
#include "hosts/fmod/bank/AudioBank.h"
#include "tests/shell/host/LuaChunkFixture.h"

namespace {

// Adds nothing to the fixture; the name of its own gives these tests their own suite.
class EffectsBindingTest : public vorn::test::LuaChunkFixture {};

// The list is a table the script still holds, so Sort has to reorder that very table; the first
// case checks that the returned list is the same one.
TEST_F(EffectsBindingTest, SortUtilSortsAScriptListInPlaceByItsKeys) {
    // "!level" sorts downwards, so 9 comes first and 1 last. "#name" settles the tie at level 5:
    // 李四 (Li) goes before 张三 (Zhang), the order of their pinyin, where plain code points would
    // give the reverse. A key may also be a path into nested tables, such as pos.x, or a property
    // of an engine object. HeapSort puts the largest number first, and a list that is no table
    // must raise a Lua error that pcall can catch.
    const Case cases[] = {
        {"two keys", R"lua(
            local list = { {level = 5, name = "张三"}, {level = 1, name = "阿一"}, {level = 5, name = "李四"},
                           {level = 9, name = "赵九"} }
            local same = SortUtil.Sort(list, {"!level", "#name"})
            assert(same == list, "returns the list")
            local names = {}
            for i, h in ipairs(list) do names[i] = h.name end
            assert(table.concat(names, ",") == "赵九,李四,张三,阿一", table.concat(names, ","))
        )lua"},
        {"members and objects", R"lua(
            local a, b = GameObject("b"), GameObject("a")
            local list = { {pos = {x = 2}, go = a}, {pos = {x = 1}, go = b} }
            SortUtil.Sort(list, {"pos.x"})
            assert(list[1].pos.x == 1)
            local objs = {a, b}
            SortUtil.Sort(objs, {"name"})
            assert(objs[1].name == "a" and objs[2].name == "b")
        )lua"},
        {"heap sort", R"lua(
            local r = SortUtil.HeapSort({3, 9, -1, 4})
            assert(table.concat(r, ",") == "9,4,3,-1", table.concat(r, ","))
        )lua"},
        {"bad argument", R"lua(
            local ok, err = pcall(SortUtil.Sort, 5, {"x"})
            assert(not ok and tostring(err):find("list"), tostring(err))
        )lua"},
    };
    RunAll(cases);
}

TEST_F(EffectsBindingTest, EffectComponentsAndParticlesAreReachableAsComponents) {
    // The expected numbers follow from the set-up. 20 particles a second over 0.5 seconds make 10,
    // and Simulate leaves the system paused. AutoLight reaches the light through the child object
    // and takes its range from 10 to 8, compared with a tolerance because it is a float. The limit
    // of 3 cuts "abcdef" to "abc" before the listener hears of it, once. Type id 424242 yields no
    // config, yet Init still names the object 怪物, "monster".
    const Case cases[] = {
        {"particles", R"lua(
            local go = GameObject("fx")
            local p = go:AddComponent(ParticleSystem)
            p.rateOverTime = 20
            p.loop = false
            p.duration = 1
            p:Simulate(0.5)
            assert(p.particleCount == 10, p.particleCount)
            assert(p.isPaused)
            local r = go:AddComponent(ParticleSystemRenderer)
            r.sortingOrder = 3
            assert(r.isVisible)
        )lua"},
        {"effects", R"lua(
            local go = GameObject("fx")
            local rot = go:AddComponent(EffectRotation)
            rot.rotationValue = Vector3(0, 90, 0)
            rot:stop()
            assert(rot.activeTool == false)
            local light = GameObject("lamp"):AddComponent(Light)
            light.range = 10
            light.transform:SetParent(go.transform)
            local auto = go:AddComponent(AutoLight)
            auto:Action()
            assert(math.abs(light.range - 8) < 1e-5, light.range)
            assert(LightType.Point == 2)
            assert(RealTime.time >= 0)
        )lua"},
        {"input field", R"lua(
            local go = GameObject("name")
            go:AddComponent(RectTransform)
            local field = go:AddComponent(InputField)
            local seen = {}
            field.onValueChanged:AddListener(function(v) seen[#seen + 1] = v end)
            field.characterLimit = 3
            field.text = "abcdef"
            assert(field.text == "abc", field.text)
            assert(#seen == 1 and seen[1] == "abc", tostring(seen[1]))
        )lua"},
        {"map objects", R"lua(
            local info = GameObject("placed"):AddComponent(ObjInfo)
            assert(info.YRotation == 180)
            info.Type = ObjType.Monster
            info.TypeId = 424242
            info:Init()
            assert(info.gameObject.name == "怪物", info.gameObject.name)
            assert(info.config == nil)
            assert(#MonsterTypeAttribute.GetNames(3, "101") == 0)
        )lua"},
    };
    RunAll(cases);
}

TEST_F(EffectsBindingTest, FmodUtilPlaysAtAScriptPosition) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("vorn-fmodlua-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    vorn::audio::AudioBank bank;
    // The bank lists intensity with 0, so the 0.75 found later can only have come from the script.
    bank.events.push_back({"event:/ui/click", 8000, 1, std::vector<std::int16_t>(800, 100), {{"intensity", 0}}});
    const auto bytes = vorn::audio::EncodeBank(bank);
    // The stream is a temporary: it is destroyed at the end of this statement, which flushes and
    // closes the file before the script loads it.
    std::ofstream((dir / "ui.bank"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    env->SetGlobal("bankPath", (dir / "ui.bank").string());
    // Run returns the error text, so an empty string means that every assert in the script held.
    // The script leaves its key in the global "playing" for the checks below.
    EXPECT_EQ(Run(R"lua(
        FmodUtil.LoadBank(bankPath, "ui", true)
        local key = FmodUtil.PlayOneShotPara("event:/ui/click", 0.5, 0.25, Vector3(1, 2, 3))
        assert(key > 0, key)
        FmodUtil.SetParameterValue(key, "intensity", 0.75)
        playing = key
    )lua"), "");
    // A global that is missing becomes 0, which the next check rejects because the script's keys
    // are above 0.
    const int key = env->GetGlobal<int>("playing").value_or(0);
    ASSERT_GT(key, 0);
    // The lookup returns a pointer, so it is checked for null before the next line reads through
    // it.
    ASSERT_NE(vorn::hosts::FmodStandIn::Get().ParameterValue(key, "intensity"), nullptr);
    EXPECT_FLOAT_EQ(*vorn::hosts::FmodStandIn::Get().ParameterValue(key, "intensity"), 0.75f);
    fs::remove_all(dir);
}

}  // namespace
