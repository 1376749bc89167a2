// A variable set for the native build: letters and their numbers. A letter that is not in the
// set is added with the value 0, as a set that is not explicit does.
#pragma once
#include <map>
#include <string>
#include <string_view>

namespace k10::expr {

class VarSet {
public:
    void Set(std::wstring_view letter, double value) { values_[std::wstring(letter)] = value; }
    double ValueOf(std::wstring_view letter) { return values_[std::wstring(letter)]; }
    double ValueOf(wchar_t letter) { return values_[std::wstring(1, letter)]; }
    size_t Count() const { return values_.size(); }

private:
    std::map<std::wstring, double> values_;
};

}  // namespace k10::expr
