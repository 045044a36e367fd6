#pragma once
// Reports the destruction of its object, except while the application shuts down (CommonVar::IsQuitApp),
// when the scripts that would receive it are already gone.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Event.h"

namespace vorn {

class GoEventListener : public engine::Behaviour {
public:
    using ListenerId = engine::Event<>::Id;
    std::string typeName() const override { return "GoEventListener"; }

    // The listener on the object, added when missing.
    static GoEventListener* Get(engine::GameObject* go);
    // Always a new listener.
    static GoEventListener* GetOne(engine::GameObject* go);

    engine::Event<> onDestroy;
    ListenerId AddCallback(std::function<void()> callback) {
        return onDestroy.AddListener(std::move(callback));
    }
    void RemoveCallback(ListenerId id) { onDestroy.RemoveListener(id); }

    void OnDestroy() override;
};

}  // namespace vorn
