// The engine's scene renderers, particle systems, lights and render textures for the scripts.
#include "engine/lua/LuaClass.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "shell/host/binding/LuaApi.h"

namespace vorn {

// Component and Behaviour, named as bases here, are registered by BindComponent in
// EngineSceneLua.cpp.
void BindEngineRender(engine::LuaEnv& env) {
    using engine::LuaArgs;
    using R = engine::Renderer;
    // enabled goes through the engine's setter, while the sorting and lightmap members are bound
    // as plain fields, so assigning one runs no setter. isVisible has no setter and is read-only.
    engine::LuaClass<R>(env, "Renderer")
        .Base<engine::Component>()
        .Property("enabled", &R::enabled, &R::enabled)
        .Property("isVisible", &R::isVisible)
        .Field("sortingOrder", &R::sortingOrder)
        .Field("lightmapIndex", &R::lightmapIndex)
        .Field("lightmapScaleOffset", &R::lightmapScaleOffset);
    // These two add no members of their own. Everything scripts use on them comes from Renderer
    // through Base, so a member added to Renderer reaches both.
    engine::LuaClass<engine::MeshRenderer>(env, "MeshRenderer").Base<R>();
    engine::LuaClass<engine::ParticleSystemRenderer>(env, "ParticleSystemRenderer").Base<R>();

    using P = engine::ParticleSystem;
    // A member pointer carries no C++ default arguments, so the short forms of Play and Stop are
    // lambdas that let the defaults apply. The settings in main and emission are flattened onto
    // the component: assigning startSize writes p.main.startSize on the system itself, since the
    // setter takes P by reference. The getters return copies, so startColor is changed by
    // assigning a whole Color.
    engine::LuaClass<P>(env, "ParticleSystem")
        .Base<engine::Behaviour>()
        .Method("Play", [](P& p) { p.Play(); })
        .Method("Play", &P::Play, LuaArgs("withChildren"))
        .Method("Stop", [](P& p) { p.Stop(); })
        .Method("Stop", &P::Stop, LuaArgs("withChildren", "clear"))
        .Method("Pause", [](P& p) { p.Pause(); })
        .Method("Clear", [](P& p) { p.Clear(); })
        .Method("Simulate", [](P& p, float t) { p.Simulate(t); }, LuaArgs("t"))
        .Property("isPlaying", &P::isPlaying)
        .Property("isPaused", &P::isPaused)
        .Property("isStopped", &P::isStopped)
        .Property("isEmitting", &P::isEmitting)
        .Property("time", &P::time)
        .Property("particleCount", &P::particleCount)
        .Property("duration", [](const P& p) { return p.main.duration; }, [](P& p, float v) { p.main.duration = v; })
        .Property("loop", [](const P& p) { return p.main.loop; }, [](P& p, bool v) { p.main.loop = v; })
        .Property("startDelay", [](const P& p) { return p.main.startDelay; }, [](P& p, float v) { p.main.startDelay = v; })
        .Property("startLifetime", [](const P& p) { return p.main.startLifetime; },
                  [](P& p, float v) { p.main.startLifetime = v; })
        .Property("startSpeed", [](const P& p) { return p.main.startSpeed; }, [](P& p, float v) { p.main.startSpeed = v; })
        .Property("startSize", [](const P& p) { return p.main.startSize; }, [](P& p, float v) { p.main.startSize = v; })
        .Property("startColor", [](const P& p) { return p.main.startColor; },
                  [](P& p, engine::Color v) { p.main.startColor = v; })
        .Property("simulationSpeed", [](const P& p) { return p.main.simulationSpeed; },
                  [](P& p, float v) { p.main.simulationSpeed = v; })
        .Property("rateOverTime", [](const P& p) { return p.emission.rateOverTime; },
                  [](P& p, float v) { p.emission.rateOverTime = v; });

    // Each script name is paired with its enumerator, so the numeric values come from the engine
    // and are not repeated here.
    engine::LuaEnum<engine::LightType>(env, "LightType",
                                       {{"Spot", engine::LightType::Spot},
                                        {"Directional", engine::LightType::Directional},
                                        {"Point", engine::LightType::Point},
                                        {"Area", engine::LightType::Area}});
    using L = engine::Light;
    // All four members are plain fields, so a script's assignment lands in the Light without
    // passing through a setter.
    engine::LuaClass<L>(env, "Light")
        .Base<engine::Behaviour>()
        .Field("type", &L::type)
        .Field("range", &L::range)
        .Field("intensity", &L::intensity)
        .Field("color", &L::color);

    using T = engine::RenderTexture;
    // There is no constructor, factory or setter here, so scripts can only read the size and depth
    // of a texture that the engine hands them.
    engine::LuaClass<T>(env, "RenderTexture")
        .Property("width", &T::width)
        .Property("height", &T::height)
        .Property("depth", &T::depth);
}

}  // namespace vorn
