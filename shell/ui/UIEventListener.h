#pragma once
// The general pointer listener of the scripts: one callback per pointer event, set by assignment
// (`UIEventListener.Get(go).onClick = function(go) ... end`). Unset callbacks are skipped.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/EventData.h"

namespace vorn {

class UIEventListener : public engine::Behaviour,
                        public engine::IPointerClickHandler,
                        public engine::IPointerDownHandler,
                        public engine::IPointerUpHandler,
                        public engine::IPointerEnterHandler,
                        public engine::IPointerExitHandler,
                        public engine::IBeginDragHandler,
                        public engine::IDragHandler,
                        public engine::IEndDragHandler {
public:
    using VoidDelegate = std::function<void(engine::GameObject*)>;
    // The object and the pointer's movement since the last event.
    using VectorDelegate = std::function<void(engine::GameObject*, engine::Vector2)>;

    std::string typeName() const override { return "UIEventListener"; }

    // The listener on the object, added when missing.
    static UIEventListener* Get(engine::GameObject* go);

    VoidDelegate onClick, onDown, onUp, onEnter, onExit, onBeginDrag, onEndDrag;
    VectorDelegate onDrag;
    // Passed along with the callbacks' object for scripts that keep a value on the listener.
    std::string parameter;

    void OnPointerClick(engine::PointerEventData& e) override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnPointerEnter(engine::PointerEventData& e) override;
    void OnPointerExit(engine::PointerEventData& e) override;
    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;

private:
    void Call(const VoidDelegate& fn);
};

}  // namespace vorn
