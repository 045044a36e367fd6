#pragma once
// Base of every engine object: scene objects, components and assets. Each carries a life token shared with
// the weak handles (Ref<T>) that point at it, so a handle reads as null once its target is destroyed.
#include <memory>
#include <string>

namespace engine {

class Object;

struct LifeToken {
    Object* target;
};

class Object {
public:
    Object();
    explicit Object(std::string name);
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void name(std::string value) { name_ = std::move(value); }
    int GetInstanceID() const { return instanceId_; }
    // False once the object is destroyed. An object given to Destroy stays alive until the end of the frame.
    bool alive() const { return life_->target != nullptr; }

    const std::shared_ptr<LifeToken>& lifeToken() const { return life_; }

    // Scene objects and components: removed at the end of the frame. Other objects: see their own type.
    static void Destroy(Object* obj);
    static void DestroyImmediate(Object* obj);
    static void DontDestroyOnLoad(Object* obj);

protected:
    friend class World;
    // Called by the owner when the object is really going away; handles turn null.
    void MarkDead() { life_->target = nullptr; }
    // Destroy/DestroyImmediate of an object that lives outside the scenes (an asset): it releases itself.
    virtual void DestroyDetached() {}

private:
    std::string name_;
    int instanceId_;
    std::shared_ptr<LifeToken> life_;
};

// A weak handle to an engine object: null once the object is destroyed. Cheap to copy; single-threaded.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* obj) : token_(obj ? obj->lifeToken() : nullptr) {}
    template <typename U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : token_(other.token()) {}

    T* get() const { return token_ && token_->target ? static_cast<T*>(token_->target) : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }
    // True when the handle once pointed at an object that has since been destroyed.
    bool destroyed() const { return token_ && !token_->target; }
    const std::shared_ptr<LifeToken>& token() const { return token_; }

private:
    std::shared_ptr<LifeToken> token_;
};

}  // namespace engine
