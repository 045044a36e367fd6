// Arbitrary chunks against a bound class: whatever the script does, the host must not crash, leak
// or hang (errors are fine). Memory and instructions are limited so the fuzzer itself cannot hang or OOM.
#include "engine/core/Object.h"
#include "engine/log/Debug.h"
#include "engine/lua/LuaClass.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Point {
    float x = 0, y = 0;
    Point() = default;
    Point(float x_, float y_) : x(x_), y(y_) {}
};

class Item : public engine::Object {
public:
    explicit Item(std::string n) : engine::Object(std::move(n)) {}
    int count = 0;
    Point where;
    std::vector<std::string> tags;
    int Add(int n) { return count += n; }
    std::string Add(const std::string& s) { return s + name(); }
    void Fail(const std::string& why) { throw std::runtime_error(why); }
    engine::LuaCallback<void(Item*, const std::string&)> listener;
};

// Objects the script may create and destroy.
std::vector<std::unique_ptr<Item>> g_items;

void Bind(engine::LuaEnv& env) {
    engine::LuaClass<Point>(env, "Point").ValueType().Constructor<>().Constructor<float, float>()
        .Field("x", &Point::x).Field("y", &Point::y);
    engine::LuaClass<engine::Object>(env, "Object").Property("name", &engine::Object::name, &engine::Object::name);
    engine::LuaClass<Item>(env, "Item")
        .Base<engine::Object>()
        .Factory([](std::string name) {
            if (g_items.size() >= 64) throw std::length_error("too many items");
            g_items.push_back(std::make_unique<Item>(std::move(name)));
            return g_items.back().get();
        })
        .Field("count", &Item::count)
        .Field("where", &Item::where)
        .Field("tags", &Item::tags)
        .Method<int(int)>("Add", &Item::Add)
        .Method<std::string(const std::string&)>("Add", &Item::Add)
        .Method("Fail", &Item::Fail)
        .Method("Listen", [](Item& self, engine::LuaCallback<void(Item*, const std::string&)> cb) { self.listener = std::move(cb); })
        .Method("Fire", [](Item& self, const std::string& what) { self.listener(&self, what); })
        .Static("Destroy", [](Item* item) {
            std::erase_if(g_items, [item](const auto& p) { return p.get() == item; });
        })
        .Static("Bytes", [](std::span<const std::uint8_t> b) { return std::vector<std::uint8_t>(b.begin(), b.end()); });
}

// What a script must not reach from a fuzzer: processes, files, the hook, raw metatables, bytecode,
// and pattern matching (backtracking runs in C where the instruction limit does not apply).
constexpr const char* kSandbox = R"lua(
    os = { time = os.time, clock = os.clock }
    io = nil
    debug = nil
    dofile = nil
    loadfile = nil
    package.loadlib = nil
    package.path = ""
    package.cpath = ""
    string.find, string.match, string.gmatch, string.gsub = nil, nil, nil, nil
    local rawload = load
    load = function(chunk, name, _, env) return rawload(chunk, name, "t", env) end
)lua";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (engine::Debug::SetConsoleQuiet(true), true);
    (void)quiet;
    {
        engine::LuaEnv env(engine::LuaLimits{.memoryBytes = 32u << 20, .instructionsPerCall = 2'000'000});
        Bind(env);
        if (!env.DoString(kSandbox, "sandbox")) __builtin_trap();
        env.DoString(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
        // The shell calls script globals after the start chunk; do the same with each callback shape.
        env.GetCallback<void()>("Update")();
        env.GetCallback<void(float, float, float)>("Frame")(1.f, 2.f, 3.f);
        if (!g_items.empty()) g_items.front()->listener(g_items.front().get(), "loaded");
        g_items.clear();  // destroyed while Lua may still hold them
        env.GetCallback<void()>("After")();
        env.Tick();
    }
    g_items.clear();
    return 0;
}
