/*
 * Gives each object an id and a life token, and routes destruction by the object's dynamic type.
 * Game objects and components go to the World, which schedules or performs the removal, while
 * other objects release themselves through DestroyDetached. Null or already dead objects are
 * ignored.
 */
#include "engine/core/Object.h"

#include "engine/core/DeathCount.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {
namespace {
// Ids start at 1 and come from an unlocked counter, so objects must be created on one thread.
int NextInstanceId() {
    static int next = 0;
    return ++next;
}
}  // namespace

Object::Object() : Object(std::string()) {}
Object::Object(std::string name)
    : name_(std::move(name)), instanceId_(NextInstanceId()), life_(std::make_shared<LifeToken>(LifeToken{this})) {}

Object::~Object() {
    // An owner may have called MarkDead earlier; the test keeps such an object from being counted
    // here.
    if (alive()) DeathCount::Bump();
    MarkDead();
}

namespace {
std::uint64_t g_deaths = 0;
}  // namespace

std::uint64_t DeathCount::Value() { return g_deaths; }
void DeathCount::Bump() { ++g_deaths; }

void Object::Destroy(Object* obj) {
    if (!obj || !obj->alive()) return;
    if (auto* go = dynamic_cast<GameObject*>(obj)) World::Get().ScheduleDestroy(go);
    else if (auto* c = dynamic_cast<Component*>(obj)) World::Get().ScheduleDestroy(c);
    else obj->DestroyDetached();
}

void Object::DestroyImmediate(Object* obj) {
    if (!obj || !obj->alive()) return;
    if (auto* go = dynamic_cast<GameObject*>(obj)) World::Get().DestroyNow(go);
    else if (auto* c = dynamic_cast<Component*>(obj)) World::Get().DestroyNow(c);
    else obj->DestroyDetached();
}

void Object::DontDestroyOnLoad(Object* obj) {
    if (!obj || !obj->alive()) return;
    GameObject* go = dynamic_cast<GameObject*>(obj);
    // A component stands for its game object; objects of other kinds are left alone.
    if (!go) {
        if (auto* c = dynamic_cast<Component*>(obj)) go = c->gameObject();
    }
    if (go) World::Get().KeepAcrossLoads(go);
}

}  // namespace engine
