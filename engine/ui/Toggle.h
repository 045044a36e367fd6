#pragma once
// An on/off control; in a ToggleGroup at most one member is on (exactly one unless allowSwitchOff).
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Event.h"

namespace engine {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    std::string typeName() const override { return "Toggle"; }
    Event<bool> onValueChanged;
    // Shown while on (enabled / disabled with the state).
    Ref<Graphic> graphic;

    bool isOn() const { return isOn_; }
    void isOn(bool v) { Set(v, true); }
    void SetIsOnWithoutNotify(bool v) { Set(v, false); }
    ToggleGroup* group() const;
    void group(ToggleGroup* g);

    void OnPointerClick(PointerEventData& e) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ToggleGroup;
    void Set(bool value, bool notify);
    bool isOn_ = false;
    Ref<ToggleGroup> group_;
};

class ToggleGroup : public Behaviour {
public:
    std::string typeName() const override { return "ToggleGroup"; }
    bool allowSwitchOff = false;

    void RegisterToggle(Toggle* t);
    void UnregisterToggle(Toggle* t);
    // Turns the other members off.
    void NotifyToggleOn(Toggle* t, bool notify = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool notify = true);
    // With switching off not allowed, whether turning this member off must be refused.
    bool MustStayOn(const Toggle* t) const;

private:
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine
