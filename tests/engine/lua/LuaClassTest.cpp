/*
 * Binds small C++ classes to Lua through LuaClass and checks from both sides how values, objects,
 * overloads and errors cross over. The fixture binds the classes into a fresh LuaEnv for each
 * test; Lua chunks then do their own asserts, and C++ checks cover what a script cannot see. Vec2
 * stands for types that are copied, Counter for objects reached by reference, and the Animal
 * family for engine objects that C++ may destroy while Lua still holds them. The last tests bind
 * types of their own to check argument names and the recorded member information.
 */
#include "engine/lua/LuaClass.h"

#include "LogCapture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using engine::LuaClass;
using engine::LuaEnv;

namespace {

// The gap between 0 and 2 shows that scripts get the enumerator's value and not its position in
// the list.
enum class Mood { Calm = 0, Angry = 2 };

struct Vec2 {
    float x = 0, y = 0;
    Vec2() = default;
    Vec2(float x_, float y_) : x(x_), y(y_) {}
    float Dot(const Vec2& o) const { return x * o.x + y * o.y; }
    Vec2 Scaled(float s) const { return {x * s, y * s}; }
};

// Has a member for each kind of binding: overloads, accessor pairs, fields, statics and a method
// that throws.
class Counter {
public:
    // Counts runs of the two constructors below; a copy would not be counted. It outlives a test,
    // so SetUp sets it back to 0.
    static inline int created = 0;
    static inline std::string label = "counters";

    Counter() { ++created; }
    explicit Counter(int start) : value_(start) { ++created; }

    int value() const { return value_; }
    void value(int v) { value_ = v; }
    // The two int overloads change value_, while the double and string ones only read it. Results
    // in the overload test therefore depend on the order of the calls.
    int Add(int n) { return value_ += n; }
    int Add(int a, int b) { return value_ += a * b; }
    double Add(double d) { return value_ + d; }
    std::string Add(const std::string& s) { return s + std::to_string(value_); }
    Mood mood() const { return mood_; }
    void mood(Mood m) { mood_ = m; }
    void Fail(const std::string& why) { throw std::runtime_error(why); }
    // Returns a reference that can be written through in C++, to show that Lua still gets a copy
    // when the type is bound as a value type.
    Vec2& origin() { return origin_; }
    // The zero in the middle proves that the bytes reach Lua as a string with its full length.
    std::vector<std::uint8_t> Bytes() const { return {1, 0, 2}; }
    std::size_t Count(const std::vector<std::uint8_t>& bytes) const { return bytes.size(); }

    std::vector<std::string> tags;
    Vec2 position;
    // Being const, this field can be bound for reading only; the same Field call as for tags
    // leaves it without a setter.
    const int id = 7;

private:
    int value_ = 0;
    Mood mood_ = Mood::Calm;
    Vec2 origin_;
};

class Animal : public engine::Object {
public:
    explicit Animal(std::string n) : engine::Object(std::move(n)) {}
    virtual std::string Speak() const { return "..."; }
    int legs = 4;
};

// Fetch exists only here, so a script that can call it has received the object as a Dog and not
// merely as an Animal.
class Dog : public Animal {
public:
    Dog() : Animal("dog") {}
    std::string Speak() const override { return "woof"; }
    int Fetch(int n) const { return n * 2; }
};

// Owned through shared pointers, as assets are; Pop destroys it the way an asset is destroyed.
class Ball : public engine::Object, public std::enable_shared_from_this<Ball> {
public:
    Ball() : engine::Object("ball") {}
    // Marks the object as destroyed but frees no memory; that still waits for the last shared
    // pointer.
    void Pop() { MarkDead(); }
};

// Hands out animals the test owns, so the test can destroy them behind Lua's back.
struct Zoo {
    // Static, so the free-standing functions below can reach it, and for the same reason it must
    // be emptied after a test.
    static inline std::vector<std::unique_ptr<Animal>> animals;
    // Counts from 0, unlike Lua lists. An index past the end gives a null pointer, which a script
    // sees as nil.
    static Animal* Get(int i) { return i < static_cast<int>(animals.size()) ? animals[i].get() : nullptr; }
    // With a raw pointer parameter nil arrives as null, but a destroyed object is an error before
    // this body runs.
    static std::string Describe(Animal* a) { return a ? a->name() + ":" + a->Speak() : "nobody"; }
    // With a Ref parameter a destroyed object is let through as an empty handle, giving -1 instead
    // of an error.
    static int Legs(engine::Ref<Animal> a) { return a ? a->legs : -1; }
};

class LuaClassTest : public ::testing::Test {
protected:
    void SetUp() override {
        // ValueType makes Lua hold copies of Vec2. The two constructors form one overload set
        // under the call Vec2(...).
        LuaClass<Vec2>(env, "Vec2")
            .ValueType()
            .Constructor<>()
            .Constructor<float, float>()
            .Field("x", &Vec2::x)
            .Field("y", &Vec2::y)
            .Method("Dot", &Vec2::Dot)
            .Method("Scaled", &Vec2::Scaled)
            .Meta("__add", [](const Vec2& a, const Vec2& b) { return Vec2(a.x + b.x, a.y + b.y); });
        // The dotted name places the class in a table Game. Explicit signatures such as int(int,
        // int) pick one C++ overload of Add each, and repeating the name adds to the Lua overload
        // set instead of replacing it.
        LuaClass<Counter>(env, "Game.Counter")
            .Constructor<>()
            .Constructor<int>()
            .Property("value", &Counter::value, &Counter::value)
            .Property("mood", &Counter::mood, &Counter::mood)
            .Property("doubled", [](const Counter& c) { return c.value() * 2; })
            .Method<int(int)>("Add", &Counter::Add)
            .Method<int(int, int)>("Add", &Counter::Add)
            .Method<double(double)>("Add", &Counter::Add)
            .Method<std::string(const std::string&)>("Add", &Counter::Add)
            .Method("Fail", &Counter::Fail)
            .Property("origin", &Counter::origin)
            .Method("Bytes", &Counter::Bytes)
            .Method("Count", &Counter::Count)
            .Field("tags", &Counter::tags)
            .Field("position", &Counter::position)
            .Field("id", &Counter::id)
            .Static("Twice", [](int v) { return v * 2; })
            .StaticProperty("created", [] { return Counter::created; })
            .StaticField("label", &Counter::label)
            .Enum<Mood>("Mood", {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}});
        LuaClass<engine::Object>(env, "Object").Property("name", &engine::Object::name, &engine::Object::name);
        // Bases are bound before the classes that name them: Object, then Animal, then Dog.
        LuaClass<Animal>(env, "Animal").Base<engine::Object>().Method("Speak", &Animal::Speak).Field("legs", &Animal::legs);
        LuaClass<Dog>(env, "Dog").Base<Animal>().Method("Fetch", &Dog::Fetch);
        LuaClass<Zoo>(env, "Zoo")
            .Static("Get", &Zoo::Get)
            .Static("Describe", &Zoo::Describe)
            .Static("Legs", &Zoo::Legs);
        Counter::created = 0;
    }
    // Runs while env is still alive, so Lua may for a moment hold animals that are already
    // destroyed.
    void TearDown() override { Zoo::animals.clear(); }

    // A failing chunk marks the test as failed, with the logged errors as text, but the test goes
    // on.
    void Run(const char* chunk) { EXPECT_TRUE(RunsCleanly(env, chunk)); }

    LuaEnv env;
};

TEST_F(LuaClassTest, ConstructorsPropertiesAndFieldsRoundTrip) {
    // Error texts are searched with find(..., 1, true), which turns patterns off; otherwise dots
    // and brackets in them would have special meaning. The extra err argument makes a failed
    // assert show the actual message. In the raw string "\0\1\2\3" is an escape for Lua to read,
    // so the chunk itself holds no zero byte.
    Run(R"lua(
        local c = Game.Counter(5)
        assert(c.value == 5)
        c.value = 9
        assert(c.value == 9 and c.doubled == 18)
        local ok, err = pcall(function() c.doubled = 1 end)
        assert(not ok and err:find("property 'doubled' of Game.Counter is read-only", 1, true), err)
        ok, err = pcall(function() c.nothing = 1 end)
        assert(not ok and err:find("Game.Counter has no property 'nothing'", 1, true), err)
        ok, err = pcall(function() c.id = 1 end)
        assert(not ok and err:find("read-only", 1, true), err)
        assert(c.id == 7 and c.unknown == nil)
        c.tags = {"a", "b"}
        assert(#c.tags == 2 and c.tags[2] == "b")
        local b = c:Bytes()
        assert(type(b) == "string" and #b == 3 and b:byte(2) == 0)
        assert(c:Count("\0\1\2\3") == 4)
        assert(Game.Counter().value == 0)
        ok, err = pcall(Game.Counter, "x")
        assert(not ok and err:find("no overload of 'Game.Counter' takes (string)", 1, true), err)
    )lua");
    // Game.Counter(5) and Game.Counter() count; the call with "x" matches no constructor and
    // creates nothing.
    EXPECT_EQ(Counter::created, 2);
}

TEST_F(LuaClassTest, OverloadsAreChosenByCountAndType) {
    // The counter runs through 1, 1 + 2 = 3 and 3 + 2 * 3 = 9. The double and string calls leave
    // it at 9, and the last Add(1) makes it 10. That last result must be a Lua integer, which
    // shows the int overload won over the double one.
    Run(R"lua(
        local c = Game.Counter(1)
        assert(c:Add(2) == 3)                 -- int
        assert(c:Add(2, 3) == 9)              -- int, int
        assert(c:Add(0.5) == 9.5)             -- double: not integral
        assert(c:Add("n=") == "n=9")          -- string
        assert(math.type(c:Add(1)) == "integer")
        local ok, err = pcall(c.Add, c, {})
        assert(not ok and err:find("no overload of 'Game.Counter.Add' takes (Game.Counter, table)", 1, true), err)
        ok, err = pcall(c.Add, 5, 1)
        assert(not ok and err:find("no overload", 1, true), err)
    )lua");
}

TEST_F(LuaClassTest, ValueTypesAreCopiesAndReferenceTypesAreShared) {
    // v starts as (3, 4), so the dot product is 7 and v + (1, 1) is (4, 5). Setting v.x to 100
    // afterwards must not reach c.position, and writing to p or o must not reach the counter.
    // Changing a member of a value field therefore takes an assignment of the whole value.
    Run(R"lua(
        local v = Vec2(3, 4)
        assert(v.x == 3 and v:Dot(Vec2(1, 1)) == 7)
        local w = v + Vec2(1, 1)
        assert(w.x == 4 and w.y == 5 and v.x == 3)
        local c = Game.Counter()
        c.position = v
        v.x = 100
        assert(c.position.x == 3, "assigning copied the value")
        local p = c.position
        p.x = 50
        assert(c.position.x == 3, "reading copied the value")
        local o = c.origin                   -- a Vec2& result: still a copy for value types
        o.y = 8
        assert(c.origin.y == 0)
        assert(v:Scaled(2).x == 200)
    )lua");
}

TEST_F(LuaClassTest, StaticsStaticPropertiesAndEnums) {
    // The label is static and keeps what an earlier run left in it, so the test sets its own
    // starting value.
    Counter::label = "before";
    // Assigning to a bound static field writes the C++ variable, assigning to a getter-only
    // property is an error, and a name the binding does not know, such as Helper, is simply added
    // to the class table. Enum values are plain numbers in Lua.
    Run(R"lua(
        assert(Game.Counter.Twice(21) == 42)
        local c = Game.Counter()
        assert(Game.Counter.created == 1)
        assert(Game.Counter.label == "before")
        Game.Counter.label = "after"
        local ok, err = pcall(function() Game.Counter.created = 5 end)
        assert(not ok and err:find("static property 'created' is read-only", 1, true), err)
        assert(Game.Counter.Mood.Angry == 2)
        c.mood = Game.Counter.Mood.Angry
        assert(c.mood == 2)
        function Game.Counter.Helper() return "script addition" end
        assert(Game.Counter.Helper() == "script addition")
    )lua");
    // Confirms that the script's assignment reached the C++ variable and did not merely hide it in
    // the class table.
    EXPECT_EQ(Counter::label, "after");
}

TEST_F(LuaClassTest, InheritanceReachesBaseMembersAndDynamicTypes) {
    Zoo::animals.push_back(std::make_unique<Dog>());
    Zoo::animals.push_back(std::make_unique<Animal>("cat"));
    // One userdata per object is what lets rawequal and table keys work: asking for animal 0 again
    // must give the same value. The cat is a plain Animal, so Fetch reads as nil on it.
    Run(R"lua(
        local dog = Zoo.Get(0)              -- declared Animal*, handed out as the Dog it is
        assert(tostring(dog):find("^Dog"))
        assert(dog:Fetch(4) == 8 and dog:Speak() == "woof" and dog.legs == 4 and dog.name == "dog")
        dog.name = "rex"
        assert(Zoo.Describe(dog) == "rex:woof")
        local cat = Zoo.Get(1)
        assert(cat.Fetch == nil and cat:Speak() == "...")
        assert(rawequal(Zoo.Get(0), dog), "one userdata per object")
        local seen = { [dog] = "first" }
        assert(seen[Zoo.Get(0)] == "first", "objects work as table keys")
        assert(Zoo.Get(1) ~= dog)
        assert(Zoo.Describe(nil) == "nobody" and Zoo.Get(5) == nil)
        local ok, err = pcall(Zoo.Describe, Vec2())
        assert(not ok and err:find("Animal or nil expected, got Vec2", 1, true), err)
    )lua");
    EXPECT_EQ(Zoo::animals[0]->name(), "rex");

    // Lists of objects and object globals, both ways.
    env.SetFunction("All", [] {
        std::vector<Animal*> all;
        for (auto& a : Zoo::animals) all.push_back(a.get());
        return all;
    });
    // A Lua table becomes a vector of pointers. An element of another class makes the whole call
    // fail, as the {Vec2()} case below shows.
    env.SetFunction("CountLegs", [](const std::vector<Animal*>& list) {
        int n = 0;
        for (Animal* a : list) n += a ? a->legs : 0;
        return n;
    });
    // Lua lists count from 1, so all[2] is animals[1], the cat. Two animals with four legs each
    // give 8.
    Run(R"lua(
        local all = All()
        assert(#all == 2 and all[1]:Fetch(1) == 2 and all[2].name == "cat")
        assert(CountLegs(all) == 8 and CountLegs({}) == 0)
        assert(not pcall(CountLegs, {Vec2()}))
        favourite = all[2]
    )lua");
    // The pointer that comes back is the very object C++ owns, and the optional tells a failed
    // conversion from a value.
    EXPECT_EQ(env.GetGlobal<Animal*>("favourite"), std::optional<Animal*>(Zoo::animals[1].get()));
    EXPECT_EQ(env.GetGlobal<Dog*>("favourite"), std::nullopt);  // a cat is no dog
}

TEST_F(LuaClassTest, DestroyedObjectsReadAsDestroyed) {
    Zoo::animals.push_back(std::make_unique<Dog>());
    // dog is a global on purpose, so the later chunks can still reach it after C++ has destroyed
    // the object. IsNull is true for nil but false for ordinary values such as 5.
    Run(R"lua(
        dog = Zoo.Get(0)
        assert(not IsNull(dog) and IsNull(nil) and not IsNull(5))
    )lua");
    // Empties the slot without removing it, so the new dog below gets index 1.
    Zoo::animals[0].reset();  // destroyed while Lua still holds it
    Zoo::animals.push_back(std::make_unique<Dog>());  // may well reuse the address
    // If the binding recognised objects by address alone, the new dog could be given the old one's
    // dead userdata.
    Run(R"lua(
        local fresh = Zoo.Get(1)
        assert(not IsNull(fresh) and not rawequal(fresh, dog) and fresh ~= dog)
    )lua");
    // A destroyed object still knows its class name. Member access and raw pointer parameters
    // raise errors, while the Ref parameter of Zoo.Legs accepts it. The method error names
    // Animal.Speak, where the method was bound, though the object was a Dog.
    Run(R"lua(
        assert(IsNull(dog))
        assert(tostring(dog) == "Dog (destroyed)")
        local ok, err = pcall(function() return dog.legs end)
        assert(not ok and err:find("attempt to access 'legs' of a destroyed Dog", 1, true), err)
        ok, err = pcall(function() return dog:Speak() end)
        assert(not ok and err:find("bad argument #1 (self) to 'Animal.Speak' (the Dog has been destroyed)", 1, true), err)
        ok, err = pcall(Zoo.Describe, dog)
        assert(not ok and err:find("the Dog has been destroyed", 1, true), err)
        assert(Zoo.Legs(dog) == -1, "a Ref parameter receives a null handle")
        assert(Zoo.Describe(nil) == "nobody")
        ok, err = pcall(function() dog.legs = 3 end)
        assert(not ok and err:find("attempt to access 'legs' of a destroyed Dog", 1, true), err)
    )lua");
}

TEST_F(LuaClassTest, SharedObjectsLiveWhileLuaHoldsThemAndStillReadAsDestroyed) {
    LuaClass<Ball>(env, "Ball").Base<engine::Object>().Method("Pop", &Ball::Pop);
    auto ball = std::make_shared<Ball>();
    // Watches the ball's lifetime without extending it, so expired() tells when the last owner has
    // let go.
    const std::weak_ptr<Ball> watch = ball;
    // Moves the test's own pointer out, leaving Lua as the owner. It is meant to be called once,
    // as the pointer is empty afterwards.
    env.SetFunction("TakeBall", [&ball] { return std::move(ball); });
    // The locked pointer is gone when this returns, so the raw result stays valid only because Lua
    // holds the ball.
    env.SetFunction("AsObject", [&watch]() -> engine::Object* { return watch.lock().get(); });
    // Handed out as a shared pointer or as a plain Object pointer: one userdata, of its own class.
    Run("b = TakeBall(); assert(rawequal(AsObject(), b) and tostring(b):find('^Ball: ') and b.name == 'ball')");
    EXPECT_FALSE(watch.expired());  // only Lua holds it now
    // The collection must spare the ball, since b still refers to it. After Pop it reads as
    // destroyed to scripts.
    Run("collectgarbage(); b:Pop(); assert(IsNull(b) and tostring(b) == 'Ball (destroyed)')");
    // Destroyed and freed are separate: the memory stays as long as the userdata owns a share.
    EXPECT_FALSE(watch.expired());
    // Dropping b removes the last reference. Lua frees an object with a finalizer in a cycle after
    // the one that ran it, hence two collections.
    Run("b = nil; collectgarbage(); collectgarbage()");
    EXPECT_TRUE(watch.expired());
}

TEST_F(LuaClassTest, FinalizersRunByDisposeCannotBoxNewObjects) {
    Zoo::animals.push_back(std::make_unique<Dog>());
    LogCapture log;
    // The table stays in a global so that its finalizer waits for Dispose. Lua honours __gc only
    // if it is in the metatable when setmetatable is called.
    Run(R"lua(
        keep = setmetatable({}, {__gc = function() late = Zoo.Get(0) end})
    )lua");
    env.Dispose();  // the finalizer's box would never be collected (LeakSanitizer would say so)
    // The finalizer's call to Zoo.Get is refused, and that shows up as exactly one warning.
    EXPECT_EQ(log.Count(engine::LogType::Warning, "the Lua environment is closing"), 1);
}

TEST_F(LuaClassTest, EngineGameObjectsTurnNullWhenDestroyedImmediately) {
    // DestroyImmediate takes an Object pointer, so passing a GameObject from Lua relies on the
    // Base declaration.
    LuaClass<engine::GameObject>(env, "GameObject")
        .Base<engine::Object>()
        .Property("activeSelf", &engine::GameObject::activeSelf)
        .Method("SetActive", &engine::GameObject::SetActive)
        .Property("layer", &engine::GameObject::layer, &engine::GameObject::layer)
        .Static("Create", [](std::string name) { return engine::GameObject::Create(std::move(name)); })
        .Static("DestroyImmediate", [](engine::Object* o) { engine::Object::DestroyImmediate(o); });
    // The object is gone as soon as DestroyImmediate returns, so the same chunk already sees it as
    // null.
    Run(R"lua(
        local go = GameObject.Create("probe")
        assert(go.name == "probe" and go.activeSelf)
        go:SetActive(false)
        go.layer = 5
        assert(not go.activeSelf and go.layer == 5)
        GameObject.DestroyImmediate(go)
        assert(IsNull(go))
        local ok, err = pcall(function() go:SetActive(true) end)
        assert(not ok and err:find("'GameObject.SetActive' (the GameObject has been destroyed)", 1, true), err)
    )lua");
}

TEST_F(LuaClassTest, ExceptionsAndBadArgumentsBecomeLuaErrors) {
    // For methods the object counts as argument 1, so the missing string is argument 2 and "at
    // most 2 arguments" allows one besides the object. 2^40 is a whole number but does not fit an
    // int, and it must be refused instead of wrapped.
    Run(R"lua(
        local c = Game.Counter()
        local ok, err = pcall(c.Fail, c, "disk full")
        assert(not ok and err:find("Game.Counter.Fail: disk full", 1, true), err)
        ok, err = pcall(c.Fail, c)
        assert(not ok and err:find("bad argument #2 to 'Game.Counter.Fail' (string expected, got no value)", 1, true), err)
        ok, err = pcall(c.Fail, c, "a", "b")
        assert(not ok and err:find("at most 2 arguments", 1, true), err)
        ok, err = pcall(c.Fail, Vec2(), "x")
        assert(not ok and err:find("bad argument #1 (self) to 'Game.Counter.Fail' (Game.Counter expected, got Vec2)", 1, true), err)
        ok, err = pcall(function() c.value = "text" end)
        assert(not ok and err:find("integer expected, got string", 1, true), err)
        ok, err = pcall(function() c.value = 2^40 end)
        assert(not ok, "out of range for int")
        assert(getmetatable(c) == false, "metatables are protected")
    )lua");
}

TEST_F(LuaClassTest, CallbacksPassedFromLuaCarryObjects) {
    Zoo::animals.push_back(std::make_unique<Dog>());
    // Kept outside the bound function, so it can be called after LoadAsset has returned. As a
    // local it is also released before the fixture's env.
    engine::LuaCallback<void(engine::Object*, const std::string&)> done;
    env.SetFunction("LoadAsset", [&done](const std::string&, engine::LuaCallback<void(engine::Object*, const std::string&)> cb) {
        done = std::move(cb);
    });
    Run(R"lua(
        LoadAsset("ui/panel", function(obj, path) loaded = obj; loadedPath = path end)
    )lua");
    done(Zoo::animals[0].get(), "ui/panel");
    // The second call overwrites what the first one stored, and the null pointer arrives in Lua as
    // nil.
    done(nullptr, "missing");
    Run(R"lua(
        assert(loaded == nil and loadedPath == "missing")
    )lua");
    // The callback is declared with Object*, yet the script can call Fetch, because the object is
    // passed as the Dog it is.
    done(Zoo::animals[0].get(), "again");
    Run(R"lua(
        assert(loaded:Fetch(1) == 2, "pushed as its dynamic type")
    )lua");
}

}  // namespace

// Types of their own: a class is bound once per environment (the fixture binds Vec2).
struct NamedVec : Vec2 {
    using Vec2::Vec2;
    // Hides the Vec2 version, which would return a Vec2 and not the class bound here.
    NamedVec Scaled(float s) const { return {x * s, y * s}; }
};
struct RecordedVec : Vec2 {};

// Named arguments: errors say which argument of which function, and the object of a method is "self".
TEST_F(LuaClassTest, BadArgumentsAreNamedWhereTheBindingNamesThem) {
    // LuaArgs names leave out the object, so "factor" belongs to argument 2 in messages. Factory
    // adds a second way to construct besides the empty constructor, and the overload error lists
    // both.
    LuaClass<NamedVec>(env, "Named")
        .Constructor<>()
        .Method("Scaled", &NamedVec::Scaled, engine::LuaArgs("factor"))
        .Static("Have", [](const std::string&, bool) { return true; }, engine::LuaArgs("path", "checkType"))
        .Factory([](float x, float y) { return NamedVec(x, y); }, engine::LuaArgs("x", "y"));
    struct Case {
        const char* call;
        const char* error;
    };
    // Lua's own coercions are not applied: 0 is no boolean, 1 no string and '2' no number. In
    // Named().Scaled(2) the dot instead of the colon puts 2 in the place of self.
    const Case cases[] = {
        {"Named.Have('a', 0)", "bad argument #2 (checkType) to 'Named.Have' (boolean expected, got number)"},
        {"Named.Have(1, true)", "bad argument #1 (path) to 'Named.Have' (string expected, got number)"},
        {"Named():Scaled('2')", "bad argument #2 (factor) to 'Named.Scaled' (number expected, got string)"},
        {"Named().Scaled(2)", "bad argument #1 (self) to 'Named.Scaled' (Named expected, got number)"},
        {"Named('x', 1)", "no overload of 'Named' takes (string, number); it takes () or (number, number)"},
    };
    for (const Case& c : cases) {
        // The call travels as text in a global and is compiled by load, so one chunk serves all
        // cases.
        env.SetGlobal("code", std::string(c.call));
        Run(R"lua(
            local ok, err = pcall(load(code))
            result = ok and "no error" or err
        )lua");
        // A call that wrongly succeeds leaves "no error", which contains none of the expected
        // texts, so it fails here too.
        EXPECT_NE(env.GetGlobal<std::string>("result").value_or("").find(c.error), std::string::npos)
            << c.call << " raised: " << env.GetGlobal<std::string>("result").value_or("");
    }
}

TEST_F(LuaClassTest, EveryDeclarationIsRecordedForTheReference) {
    // RecordedVec has no constructor taking two floats, so the factory fills in the fields. Dot is
    // a lambda whose first parameter serves as the object.
    LuaClass<RecordedVec>(env, "Recorded")
        .Factory([](float x, float y) { RecordedVec v; v.x = x; v.y = y; return v; })
        .Field("x", &RecordedVec::x)
        .Method("Dot", [](const RecordedVec& a, const RecordedVec& b) { return a.Dot(b); }, engine::LuaArgs("other"))
        .Enum<Mood>("Mood", {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}});
    // Naming the class again in the same environment leads to the record filled above.
    const auto& info = LuaClass<RecordedVec>(env, "Recorded").Info().memberInfo;
    // Entries follow the order of declaration: 0 is the constructor, 1 and 2 the getter and setter
    // of x, 3 is Dot and 4 is Mood. The checks below rely on these positions.
    ASSERT_EQ(info.size(), 5u);  // constructor, x getter and setter, Dot, Mood
    EXPECT_EQ(info[0].kind, engine::LuaMemberKind::Constructor);
    ASSERT_EQ(info[0].signature.params.size(), 2u);
    // A parameter is recorded as a function that gives the type name for a Lua state, so bound
    // classes appear under their Lua name, such as "Recorded".
    EXPECT_EQ(info[0].signature.params[0](env.L()), "number");
    EXPECT_EQ(info[0].signature.result(env.L()), "Recorded");
    EXPECT_EQ(info[2].kind, engine::LuaMemberKind::Setter);
    EXPECT_EQ(info[3].name, "Dot");
    ASSERT_EQ(info[3].signature.params.size(), 1u);  // the object itself is not a listed argument
    EXPECT_EQ(info[3].signature.params[0](env.L()), "Recorded");
    EXPECT_EQ(info[3].signature.argNames, std::vector<std::string>{"other"});
    EXPECT_EQ(info[3].signature.result(env.L()), "number");
    EXPECT_EQ(info[4].enumValues, (std::vector<std::string>{"Calm = 0", "Angry = 2"}));
}
