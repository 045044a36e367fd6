#pragma once
// A grid layout that also sizes its own rectangle to the grid it lays out (padding, cells and spacing), so
// a scroll view's content grows with its items.
#include <string>

#include "engine/ui/GridLayoutGroup.h"

namespace vorn {

class AutoSizeGridLayoutGroup : public engine::GridLayoutGroup {
public:
    std::string typeName() const override { return "AutoSizeGridLayoutGroup"; }
    // Lays the children out and fits the rectangle around them.
    void SetLayoutAndSize();

protected:
    void LateUpdate() override { SetLayoutAndSize(); }
};

}  // namespace vorn
