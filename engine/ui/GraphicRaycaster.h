#pragma once
// Finds the graphics of its canvas under a screen point. BaseRaycaster is what the EventSystem asks; the
// graphic raycaster answers for raycast-target graphics, topmost (drawn last) first.
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/EventData.h"

namespace engine {

class Canvas;

class BaseRaycaster : public Behaviour {
public:
    virtual void Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) = 0;
    virtual Camera* eventCamera() const = 0;
    virtual int sortOrderPriority() const = 0;

    static const std::vector<BaseRaycaster*>& allRaycasters();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class GraphicRaycaster : public BaseRaycaster {
public:
    std::string typeName() const override { return "GraphicRaycaster"; }
    bool ignoreReversedGraphics = true;

    void Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) override;
    Camera* eventCamera() const override;
    int sortOrderPriority() const override;
    Canvas* canvas() const;
};

}  // namespace engine
