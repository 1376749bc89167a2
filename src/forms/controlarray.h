// A control array: element 0 exists at design time; further elements are loaded at run time
// with the design-time properties of element 0.
#pragma once
#include <map>
#include <memory>
#include "frame/errors.h"

namespace k10::forms {

template <class Control>
class ControlArray {
public:
    ControlArray() { items_.emplace(0, std::make_unique<Control>()); }

    // Loads element index; runtime error 360 if it is loaded already.
    Control& Load(int16_t index) {
        if (items_.count(index)) frame::RaiseRuntime(360);
        auto& p = items_[index];
        p = std::make_unique<Control>(*items_.at(0));
        return *p;
    }
    // Unloads a run-time element; element 0 and absent elements: runtime error 340/362.
    void Unload(int16_t index) {
        if (index == 0) frame::RaiseRuntime(362);
        if (!items_.erase(index)) frame::RaiseRuntime(340);
    }
    Control& operator[](int16_t index) {
        auto it = items_.find(index);
        if (it == items_.end()) frame::RaiseRuntime(340);
        return *it->second;
    }
    bool loaded(int16_t index) const { return items_.count(index) != 0; }
    int16_t ubound() const { return items_.rbegin()->first; }
    size_t count() const { return items_.size(); }

private:
    std::map<int16_t, std::unique_ptr<Control>> items_;
};

}  // namespace k10::forms
