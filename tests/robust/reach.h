// Reaching an object of every class: creatable classes are created through their class
// objects, the others harvested from what the members of reachable objects return (along the
// shortest way through the type library's members, else from every member of every object).
#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>
#include "com/ptr.h"
#include "com/variant.h"
#include "robust/samples.h"
#include "robust/type_walk.h"

namespace k10::robust {

using GetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, void**);

// Calls that an object needs before harvesting finds what it holds (where a class is reached
// only through state that a harvesting get cannot make).
struct ReachRule {
    const wchar_t* className;
    const wchar_t* member;  // a method, called with sample arguments
};
extern const std::vector<ReachRule> kReachRules;

class Reacher {
public:
    Reacher(const TypeWalk& walk, GetClassObjectFn getClassObject, std::wstring scratchFolder);
    // An object of the class, reached afresh; null with why set when it cannot be reached.
    com::Ptr<IDispatch> reach(const ClassDesc& target, std::wstring& why);
    // Drops everything reached so far.
    void clear() {
        while (!pool_.empty()) pool_.pop_back();
    }
    SampleContext samples(const ClassDesc& owner);
    IDispatch* willing() const { return willing_.get(); }
    com::Ptr<IDispatch> create(const ClassDesc& c) const;

private:
    // One step of a way to a class: a member of `from` that returns the next class.
    struct Step {
        const ClassDesc* from;
        const MemberDesc* member;
    };
    // The shortest way from a creatable class to the target through members that return
    // objects (empty when there is none).
    std::vector<Step> way(const ClassDesc& target);
    com::Ptr<IDispatch> follow(const std::vector<Step>& steps);
    void harvest(const ClassDesc& c, IDispatch* obj);
    void applyRules(const ClassDesc& c, IDispatch* obj);
    com::Variant callSampled(const ClassDesc& c, IDispatch* obj, const MemberDesc& m);
    IDispatch* held(const std::wstring& className) const;

    const TypeWalk& walk_;
    GetClassObjectFn getClassObject_;
    std::wstring scratch_;
    com::Ptr<IDispatch> willing_;
    std::vector<std::pair<const ClassDesc*, com::Ptr<IDispatch>>> pool_;
    std::map<std::wstring, std::vector<Step>> ways_;
    std::set<const MemberDesc*> dead_;
};

// Invokes a member with arguments in declaration order (the value of a put last).
HRESULT InvokeMember(IDispatch* obj, const MemberDesc& m, Args& args, VARIANT* result, EXCEPINFO* ei);

}  // namespace k10::robust
