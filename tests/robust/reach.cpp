#include "robust/reach.h"
#include <deque>
#include "com/variant.h"
#include "robust/foreign.h"

namespace k10::robust {

// A message is in a queue only after one was posted.
const std::vector<ReachRule> kReachRules = {
    {L"Messages", L"Add"},
};

HRESULT InvokeMember(IDispatch* obj, const MemberDesc& m, Args& args, VARIANT* result, EXCEPINFO* ei) {
    std::vector<VARIANT> rev;
    rev.reserve(args.size());
    for (auto it = args.rbegin(); it != args.rend(); ++it) rev.push_back((*it)->passed());
    DISPID put = DISPID_PROPERTYPUT;
    const bool isPut = m.kind == INVOKE_PROPERTYPUT || m.kind == INVOKE_PROPERTYPUTREF;
    WORD flags = m.kind == INVOKE_PROPERTYPUT      ? DISPATCH_PROPERTYPUT
                 : m.kind == INVOKE_PROPERTYPUTREF ? DISPATCH_PROPERTYPUTREF
                                                   : DISPATCH_METHOD | DISPATCH_PROPERTYGET;
    const bool named = isPut && !rev.empty();
    DISPPARAMS dp{rev.data(), named ? &put : nullptr, static_cast<UINT>(rev.size()), named ? 1u : 0u};
    UINT argErr = 0;
    return obj->Invoke(m.id, IID_NULL, LOCALE_USER_DEFAULT, flags, &dp, isPut ? nullptr : result, ei, &argErr);
}

Reacher::Reacher(const TypeWalk& walk, GetClassObjectFn getClassObject, std::wstring scratchFolder)
    : walk_(walk), getClassObject_(getClassObject), scratch_(std::move(scratchFolder)), willing_(NewForeign(Foreign::willing)) {}

com::Ptr<IDispatch> Reacher::create(const ClassDesc& c) const {
    com::Ptr<IClassFactory> f;
    com::Ptr<IDispatch> d;
    if (SUCCEEDED(getClassObject_(c.clsid, IID_IClassFactory, f.putVoid())) && f)
        f->CreateInstance(nullptr, IID_IDispatch, d.putVoid());
    return d;
}

IDispatch* Reacher::held(const std::wstring& className) const {
    for (const auto& [c, obj] : pool_)
        if (c->name == className) return obj.get();
    return nullptr;
}

SampleContext Reacher::samples(const ClassDesc& owner) {
    return SampleContext{walk_, owner.info.get(), scratch_, [this](const std::wstring& n) { return held(n); }, willing_.get()};
}

void Reacher::harvest(const ClassDesc& c, IDispatch* obj) {
    const SampleContext ctx = samples(c);
    auto callSampled = [&](const MemberDesc& m, VARIANT* result) {
        Args args;
        for (int i = 0; i < m.required(); ++i) args.push_back(SampleArg(ctx, m.params[static_cast<size_t>(i)]));
        EXCEPINFO ei{};
        InvokeMember(obj, m, args, result, &ei);
        SysFreeString(ei.bstrSource);
        SysFreeString(ei.bstrDescription);
        SysFreeString(ei.bstrHelpFile);
    };
    for (const ReachRule& r : kReachRules) {
        if (c.name != r.className) continue;
        for (const MemberDesc& m : c.members)
            if (m.name == r.member && m.kind == INVOKE_FUNC) {
                com::Variant ignored;
                callSampled(m, ignored.ptr());
            }
    }
    for (const MemberDesc& m : c.members) {
        if (m.resultClass.empty() || held(m.resultClass) || (m.kind != INVOKE_FUNC && m.kind != INVOKE_PROPERTYGET)) continue;
        com::Variant result;
        callSampled(m, result.ptr());
        if (result.vt() != VT_DISPATCH || !result.raw().pdispVal) continue;
        if (const ClassDesc* found = walk_.classOf(result.raw().pdispVal); found && !held(found->name))
            pool_.emplace_back(found, com::Ptr<IDispatch>(result.raw().pdispVal));
    }
}

com::Ptr<IDispatch> Reacher::reach(const ClassDesc& target, std::wstring& why) {
    clear();
    if (target.creatable) {
        com::Ptr<IDispatch> d = create(target);
        if (!d) why = L"its class object did not create it";
        return d;
    }
    for (const ClassDesc& c : walk_.classes())
        if (c.creatable)
            if (com::Ptr<IDispatch> d = create(c)) pool_.emplace_back(&c, std::move(d));
    // Breadth first, one object per class: each new object is harvested in its turn.
    for (size_t i = 0; i < pool_.size(); ++i) {
        if (IDispatch* t = held(target.name)) return com::Ptr<IDispatch>(t);
        const ClassDesc* c = pool_[i].first;
        com::Ptr<IDispatch> obj = pool_[i].second;
        harvest(*c, obj.get());
    }
    if (IDispatch* t = held(target.name)) return com::Ptr<IDispatch>(t);
    why = L"no member of a reachable object returned one (a rule in kReachRules may be missing)";
    return {};
}

}  // namespace k10::robust
