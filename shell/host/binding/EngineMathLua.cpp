// The engine's value types for the scripts: Vector2, Vector3, Quaternion, Color, Rect, and the frame
// clock Time. Values are copies (see "Conversions" in docs/lua-api.md); operators work as in the engine:
// a + b, a - b, v * s, s * v, v / s, -v, a == b, q * q, q * v, tostring(v).
#include <string>

#include <fmt/format.h>

#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/lua/LuaClass.h"
#include "shell/host/binding/LuaApi.h"

namespace vorn {
namespace {

using engine::Color;
using engine::LuaArgs;
using engine::Quaternion;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;

// What Vector2 and Vector3 share: their operators, Lerp, Distance and Scale.
template <class V>
void BindVectorOps(engine::LuaClass<V>& cls) {
    // Lerp clamps t to 0..1, so going from (0, 0) to (10, 0) with t = 1.5 ends at (10, 0). __mul
    // is registered for both operand orders because Lua passes them as written. __unm takes a
    // second, unused vector because Lua hands a unary metamethod its operand twice. Lua calls __eq
    // just for two tables or two userdata, so a vector compared with a number is false without
    // reaching it.
    cls.Static("Distance", &V::Distance, LuaArgs("a", "b"))
        .Static("Scale", &V::Scale, LuaArgs("a", "b"))
        .Static("Lerp", [](V a, V b, float t) { return a + (b - a) * engine::Mathf::Clamp01(t); }, LuaArgs("a", "b", "t"))
        .Meta("__add", [](V a, V b) { return a + b; })
        .Meta("__sub", [](V a, V b) { return a - b; })
        .Meta("__mul", [](V a, float s) { return a * s; })
        .Meta("__mul", [](float s, V a) { return a * s; })
        .Meta("__div", [](V a, float s) { return a / s; })
        .Meta("__unm", [](V a, V) { return -a; })
        .Meta("__eq", [](V a, V b) { return a == b; });
}

void BindVector2(engine::LuaEnv& env) {
    using V = Vector2;
    // A named object rather than a temporary, because BindVectorOps takes it by non-const
    // reference to add the shared operators afterwards.
    engine::LuaClass<V> cls(env, "Vector2");
    // Scripts can build one from no arguments or from two numbers. The directions take y as up and
    // x as right. Dot is written out here: (1, 2) and (3, 4) give 3 + 8 = 11. __tostring rounds to
    // two decimals, so (1, 0.5) prints as "(1.00, 0.50)" and two different vectors can print
    // alike; compare with == instead of by text.
    cls.ValueType()
        .Constructor<>()
        .Factory([](float x, float y) { return V(x, y); }, LuaArgs("x", "y"))
        .Field("x", &V::x)
        .Field("y", &V::y)
        .Property("magnitude", &V::magnitude)
        .Property("sqrMagnitude", &V::sqrMagnitude)
        .Property("normalized", &V::normalized)
        .StaticProperty("zero", [] { return V::zero(); })
        .StaticProperty("one", [] { return V::one(); })
        .StaticProperty("up", [] { return V(0, 1); })
        .StaticProperty("down", [] { return V(0, -1); })
        .StaticProperty("left", [] { return V(-1, 0); })
        .StaticProperty("right", [] { return V(1, 0); })
        .Static("ClampMagnitude", &V::ClampMagnitude, LuaArgs("vector", "maxLength"))
        .Static("Dot", [](V a, V b) { return a.x * b.x + a.y * b.y; }, LuaArgs("a", "b"))
        .Meta("__tostring", [](V a) { return fmt::format("({:.2f}, {:.2f})", a.x, a.y); });
    // Adds Distance, Scale, Lerp and the arithmetic to the same class entry, which is why they are
    // not in the chain above.
    BindVectorOps(cls);
}

void BindVector3(engine::LuaEnv& env) {
    using V = Vector3;
    engine::LuaClass<V> cls(env, "Vector3");
    // With two numbers, z is left to Vector3's own two-argument constructor. sqrMagnitude is the
    // dot product of the vector with itself: (1, 2, 2) gives 1 + 4 + 4 = 9. It suits comparing
    // lengths, as long as the other side is squared too. Forward is +z and back is -z, next to y
    // as up and x as right.
    cls.ValueType()
        .Constructor<>()
        .Factory([](float x, float y) { return V(x, y); }, LuaArgs("x", "y"))
        .Factory([](float x, float y, float z) { return V(x, y, z); }, LuaArgs("x", "y", "z"))
        .Field("x", &V::x)
        .Field("y", &V::y)
        .Field("z", &V::z)
        .Property("magnitude", &V::magnitude)
        .Property("sqrMagnitude", [](V v) { return V::Dot(v, v); })
        .Property("normalized", &V::normalized)
        .StaticProperty("zero", [] { return V::zero(); })
        .StaticProperty("one", [] { return V::one(); })
        .StaticProperty("up", [] { return V(0, 1, 0); })
        .StaticProperty("down", [] { return V(0, -1, 0); })
        .StaticProperty("left", [] { return V(-1, 0, 0); })
        .StaticProperty("right", [] { return V(1, 0, 0); })
        .StaticProperty("forward", [] { return V(0, 0, 1); })
        .StaticProperty("back", [] { return V(0, 0, -1); })
        .Static("Dot", &V::Dot, LuaArgs("a", "b"))
        .Static("Cross", &V::Cross, LuaArgs("a", "b"))
        .Meta("__tostring", [](V a) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", a.x, a.y, a.z); });
    // Shares the template with Vector2, so a change to an operator there reaches both types; what
    // differs, such as Cross here or ClampMagnitude there, stays in the separate chains.
    BindVectorOps(cls);
}

void BindQuaternion(engine::LuaEnv& env) {
    using Q = Quaternion;
    // The factory takes w last and passes the four numbers on without normalising them; Euler and
    // AngleAxis build a rotation from angles instead. The two __mul entries are told apart by the
    // right operand: a Quaternion combines two rotations, a Vector3 is rotated. The order matters:
    // q * v is registered, v * q is not. Euler accepts three numbers or one Vector3.
    engine::LuaClass<Q>(env, "Quaternion")
        .ValueType()
        .Constructor<>()
        .Factory([](float x, float y, float z, float w) { return Q{x, y, z, w}; }, LuaArgs("x", "y", "z", "w"))
        .Field("x", &Q::x)
        .Field("y", &Q::y)
        .Field("z", &Q::z)
        .Field("w", &Q::w)
        .Property("eulerAngles", &Q::eulerAngles)
        .StaticProperty("identity", [] { return Q::identity(); })
        .Static("Euler", [](float x, float y, float z) { return Q::Euler(x, y, z); }, LuaArgs("x", "y", "z"))
        .Static("Euler", [](Vector3 e) { return Q::Euler(e); }, LuaArgs("euler"))
        .Static("AngleAxis", &Q::AngleAxis, LuaArgs("degrees", "axis"))
        .Meta("__mul", [](const Q& a, const Q& b) { return a * b; })
        .Meta("__mul", [](const Q& q, Vector3 v) { return q * v; })
        .Meta("__eq", [](const Q& a, const Q& b) { return a == b; })
        .Meta("__tostring", [](const Q& q) { return fmt::format("({:.5f}, {:.5f}, {:.5f}, {:.5f})", q.x, q.y, q.z, q.w); });
}

void BindColor(engine::LuaEnv& env) {
    using C = Color;
    // Channels are floats with 1 as full strength, as red = (1, 0, 0) shows, not bytes up to 255.
    // With three numbers the alpha is left to Color's own constructor. Yellow is (1, 0.92, 0.016),
    // so it does not equal Color(1, 1, 0). __mul is registered for two colours; there is no entry
    // for a colour and a number.
    engine::LuaClass<C>(env, "Color")
        .ValueType()
        .Constructor<>()
        .Factory([](float r, float g, float b) { return C(r, g, b); }, LuaArgs("r", "g", "b"))
        .Constructor<float, float, float, float>()
        .Field("r", &C::r)
        .Field("g", &C::g)
        .Field("b", &C::b)
        .Field("a", &C::a)
        .StaticProperty("white", [] { return C::white(); })
        .StaticProperty("black", [] { return C::black(); })
        .StaticProperty("clear", [] { return C::clear(); })
        .StaticProperty("gray", [] { return C::gray(); })
        .StaticProperty("red", [] { return C(1, 0, 0); })
        .StaticProperty("green", [] { return C(0, 1, 0); })
        .StaticProperty("blue", [] { return C(0, 0, 1); })
        .StaticProperty("yellow", [] { return C(1, 0.92f, 0.016f); })
        .Meta("__mul", [](const C& a, const C& b) { return a * b; })
        .Meta("__eq", [](const C& a, const C& b) { return a == b; })
        .Meta("__tostring", [](const C& c) { return fmt::format("RGBA({:.3f}, {:.3f}, {:.3f}, {:.3f})", c.r, c.g, c.b, c.a); });
}

void BindRect(engine::LuaEnv& env) {
    using R = Rect;
    // The four fields are a position and a size, so the last two factory arguments are width and
    // height, not a far corner. xMin, yMin, xMax, yMax, center and size have getters but no
    // setters; a script moves or resizes a rect through x, y, width and height.
    engine::LuaClass<R>(env, "Rect")
        .ValueType()
        .Constructor<>()
        .Factory([](float x, float y, float w, float h) { return R{x, y, w, h}; }, LuaArgs("x", "y", "width", "height"))
        .Field("x", &R::x)
        .Field("y", &R::y)
        .Field("width", &R::width)
        .Field("height", &R::height)
        .Property("xMin", &R::xMin)
        .Property("yMin", &R::yMin)
        .Property("xMax", &R::xMax)
        .Property("yMax", &R::yMax)
        .Property("center", &R::center)
        .Property("size", &R::size)
        .Method("Contains", &R::Contains, LuaArgs("point"))
        .Meta("__eq", [](const R& a, const R& b) { return a == b; });
}

void BindTime(engine::LuaEnv& env) {
    using T = engine::Time;
    // Just fixedDeltaTime and timeScale have setters, and what a script writes there goes to the
    // engine's static clock, not to a copy. Their getter and setter share one C++ name, so the
    // lambdas also pick the overload, which a bare function pointer could not do here. Reads call
    // the engine each time, so a script that needs the current value should read the property
    // again rather than keep it in a local.
    engine::LuaClass<T>(env, "Time")
        .StaticProperty("time", [] { return T::time(); })
        .StaticProperty("deltaTime", [] { return T::deltaTime(); })
        .StaticProperty("unscaledTime", [] { return T::unscaledTime(); })
        .StaticProperty("unscaledDeltaTime", [] { return T::unscaledDeltaTime(); })
        .StaticProperty("realtimeSinceStartup", [] { return T::realtimeSinceStartup(); })
        .StaticProperty("frameCount", [] { return T::frameCount(); })
        .StaticProperty("fixedDeltaTime", [] { return T::fixedDeltaTime(); }, [](float v) { T::fixedDeltaTime(v); })
        .StaticProperty("timeScale", [] { return T::timeScale(); }, [](float v) { T::timeScale(v); });
}

}  // namespace

// The sole function here visible outside, since the helpers sit in an unnamed namespace. A new
// value type needs its own helper and a call in this list, or scripts will not see it.
void BindEngineMath(engine::LuaEnv& env) {
    BindVector2(env);
    BindVector3(env);
    BindQuaternion(env);
    BindColor(env);
    BindRect(env);
    BindTime(env);
}

}  // namespace vorn
