/*
 * Switches a toggle on or off and keeps the members of a group exclusive. Changes by click or code
 * pass through Toggle::Set, which asks the group whether switching off is allowed and lets it turn
 * the others off. Toggles are registered with their group while enabled, and the group holds them
 * through Ref, skipping empty ones.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

namespace engine {

ToggleGroup* Toggle::group() const { return group_.get(); }

void Toggle::group(ToggleGroup* g) {
    if (group_.get() == g) return;
    if (auto* old = group_.get()) old->UnregisterToggle(this);
    group_ = g;
    // An inactive toggle just remembers the group; OnEnable registers it later.
    if (g && isActiveAndEnabled()) {
        g->RegisterToggle(this);
        if (isOn_) g->NotifyToggleOn(this);
    }
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (auto* g = group_.get()) g->RegisterToggle(this);
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    if (auto* g = group_.get()) g->UnregisterToggle(this);
}

void Toggle::Set(bool value, bool notify) {
    if (value == isOn_) return;
    ToggleGroup* g = group_.get();
    if (!value && g && g->MustStayOn(this)) return;
    isOn_ = value;
    if (auto* g = graphic.get()) g->enabled(isOn_);
    // The other members go off before this toggle's own event, so its listeners already see the
    // group settled.
    if (value && g) g->NotifyToggleOn(this, notify);
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
    isOn(!isOn_);
}

void ToggleGroup::RegisterToggle(Toggle* t) {
    // Setting the group and enabling can both register a toggle, so duplicates are ignored.
    if (std::find(toggles_.begin(), toggles_.end(), Ref<Toggle>(t)) == toggles_.end()) toggles_.emplace_back(t);
}

void ToggleGroup::UnregisterToggle(Toggle* t) {
    // Also sweeps out references that have become empty.
    std::erase_if(toggles_, [t](const Ref<Toggle>& r) { return !r || r.get() == t; });
}

void ToggleGroup::NotifyToggleOn(Toggle* t, bool notify) {
    // Iterates over a copy, since a listener may add or remove members during the loop.
    for (const Ref<Toggle>& r : std::vector<Ref<Toggle>>(toggles_)) {
        Toggle* other = r.get();
        if (!other || other == t || !other->isOn_) continue;
        other->isOn_ = false;
        if (auto* g = other->graphic.get()) g->enabled(false);
        if (notify) other->onValueChanged.Invoke(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const { return !ActiveToggles().empty(); }

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (const Ref<Toggle>& r : toggles_)
        if (r && r->isOn()) out.push_back(r.get());
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    const bool saved = allowSwitchOff;
    // Lifted for the loop, as Set would otherwise refuse to switch off the last member that is on.
    allowSwitchOff = true;
    for (const Ref<Toggle>& r : std::vector<Ref<Toggle>>(toggles_))
        if (r) r->Set(false, notify);
    allowSwitchOff = saved;
}

// With A on and B off, A must stay on; once B is on as well, A may go off.
bool ToggleGroup::MustStayOn(const Toggle* t) const {
    if (allowSwitchOff) return false;
    for (const Ref<Toggle>& r : toggles_)
        if (r && r.get() != t && r->isOn()) return false;
    return true;
}

VORN_COMPONENT(Toggle, engine::Property("isOn", &Toggle::isOn, &Toggle::isOn),
               engine::Property("interactable", &Toggle::interactable, &Toggle::interactable))
VORN_COMPONENT(ToggleGroup, engine::Field("allowSwitchOff", &ToggleGroup::allowSwitchOff))

}  // namespace engine
