// VarSet: a named set of variables, which expressions look their variables up in.
#pragma once
#include <array>
#include "expr/variable.h"
#include "frame/named_collection.h"

namespace k10::expr {

class VarSets;
class Variable;

class VarSet : public frame::NamedCollection<VarSet, Variable, VarSets> {
public:
    static constexpr const wchar_t* kTypeName = L"VarSet";
    static const com::ClassInfo& Class();
    // Member ids.
    enum Id : DISPID {
        idAdd = 1,
        idClear = 2,
        idCount = 3,
        idDelete = 4,
        idExplicit = 5,
        idName = 6,
        idParent = 7,
        idRemove = 8
    };
    VarSet();
    ~VarSet() override;

    // A variable with a one-character name no other variable has.
    com::Ptr<Variable> Add(std::wstring_view name);
    void Delete();
    bool Explicit() const { return explicit_; }
    void SetExplicit(bool e) { explicit_ = e; }
    // By position, or by name: a missing name is added unless Explicit.
    com::Ptr<Variable> Item(const VARIANT& index);
    // Item(name) for the library's own callers: the variable with that name, added when the set
    // is not explicit (else qelErrItemNotExistant).
    com::Ptr<Variable> ItemByName(std::wstring_view name);
    const std::wstring& Name() const;
    void SetName(std::wstring_view name);
    bool named() const { return named_; }
    const std::wstring& rawName() const { return name_; }

    // What an expression reads for a variable letter: Item(letter).Value.
    double ValueOf(wchar_t letter) {
        double d;
        return KnownValueOf(letter, d) ? d : LookUpValueOf(letter);
    }
    // ValueOf() without a look-up, for a letter whose variable is known and a constant: true with
    // the value in d. Raises what ValueOf raises first.
    bool KnownValueOf(wchar_t letter, double& d) {
        CheckNotDeleted();
        if (letter >= letters_.size()) return false;
        const Variable* known = letters_[letter];
        return known && known->ConstantValue(d);
    }
    // Forgets the variables found for letters (a variable leaves the set or is renamed).
    void ForgetLetters() { letters_.fill(nullptr); }

private:
    // ValueOf() of a letter not yet known or whose variable's term is no constant.
    double LookUpValueOf(wchar_t letter);
    void BeforeRemove() override { ForgetLetters(); }

    bool explicit_ = false;
    bool named_ = false;
    std::wstring name_;
    // The variable that each ASCII letter named when a term last looked it up, or null.
    std::array<Variable*, 128> letters_{};
};

}  // namespace k10::expr
