/*
 * Obtains a live object of a given class, starting from nothing but the type library and the class
 * objects. reach creates the object directly if it can, then follows the shortest chain of members
 * that way finds, and at last harvests whatever the creatable objects return. The objects met on
 * the way stay in pool_, which keeps them alive and supplies object arguments for later calls. A
 * member that disappoints goes into dead_, which outlives the single reach, so later searches go
 * round it too.
 */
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
    // DISPPARAMS wants the arguments last to first: (a, b, c) is passed as c, b, a. The value of a
    // put, declared last, so lands at index 0, where the named DISPID_PROPERTYPUT argument
    // belongs. The VARIANTs are plain copies that are not cleared here, so args must live until
    // the call returns.
    for (auto it = args.rbegin(); it != args.rend(); ++it) rev.push_back((*it)->passed());
    DISPID put = DISPID_PROPERTYPUT;
    const bool isPut = m.kind == INVOKE_PROPERTYPUT || m.kind == INVOKE_PROPERTYPUTREF;
    WORD flags = m.kind == INVOKE_PROPERTYPUT      ? DISPATCH_PROPERTYPUT
                 : m.kind == INVOKE_PROPERTYPUTREF ? DISPATCH_PROPERTYPUTREF
                                                   : DISPATCH_METHOD | DISPATCH_PROPERTYGET;
    const bool named = isPut && !rev.empty();
    DISPPARAMS dp{rev.data(), named ? &put : nullptr, static_cast<UINT>(rev.size()), named ? 1u : 0u};
    UINT argErr = 0;
    // A put has no result, so the caller's VARIANT is left untouched for it.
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

// Returns a borrowed pointer that is good only while the pool keeps the object.
IDispatch* Reacher::held(const std::wstring& className) const {
    for (const auto& [c, obj] : pool_)
        if (c->name == className) return obj.get();
    return nullptr;
}

SampleContext Reacher::samples(const ClassDesc& owner) {
    // The context refers to this Reacher and looks into the pool at the time of each call, so it
    // must not outlive the Reacher, and what it finds depends on what has been reached by then.
    return SampleContext{walk_, owner.info.get(), scratch_, [this](const std::wstring& n) { return held(n); }, willing_.get()};
}

com::Variant Reacher::callSampled(const ClassDesc& c, IDispatch* obj, const MemberDesc& m) {
    const SampleContext ctx = samples(c);
    Args args;
    // Only the required parameters get a value; the optional ones are left out of the call.
    for (int i = 0; i < m.required(); ++i) args.push_back(SampleArg(ctx, m.params[static_cast<size_t>(i)]));
    com::Variant result;
    EXCEPINFO ei{};
    // The HRESULT is dropped on purpose of the callers' own test: they look at the type of the
    // result, which stays empty if the call sets nothing.
    InvokeMember(obj, m, args, result.ptr(), &ei);
    // The strings of an EXCEPINFO belong to the caller; SysFreeString accepts null for those that
    // were not set.
    SysFreeString(ei.bstrSource);
    SysFreeString(ei.bstrDescription);
    SysFreeString(ei.bstrHelpFile);
    return result;
}

void Reacher::applyRules(const ClassDesc& c, IDispatch* obj) {
    for (const ReachRule& r : kReachRules) {
        if (c.name != r.className) continue;
        for (const MemberDesc& m : c.members)
            if (m.name == r.member && m.kind == INVOKE_FUNC) callSampled(c, obj, m);
    }
}

void Reacher::harvest(const ClassDesc& c, IDispatch* obj) {
    applyRules(c, obj);
    for (const MemberDesc& m : c.members) {
        // A class already held is not fetched again, which keeps the pool at one object per class
        // and lets the harvest come to an end.
        if (m.resultClass.empty() || held(m.resultClass) || (m.kind != INVOKE_FUNC && m.kind != INVOKE_PROPERTYGET)) continue;
        com::Variant result = callSampled(c, obj, m);
        if (result.vt() != VT_DISPATCH || !result.raw().pdispVal) continue;
        // The class is taken from the object itself, not from the declared result, and may be one
        // that is held already.
        if (const ClassDesc* found = walk_.classOf(result.raw().pdispVal); found && !held(found->name))
            pool_.emplace_back(found, com::Ptr<IDispatch>(result.raw().pdispVal));
    }
}

// A breadth-first search from all creatable classes at once, so the first member found to return a
// class lies on a shortest way. cameFrom also serves as the set of visited classes. The answer is
// kept in ways_ until a member is marked dead.
std::vector<Reacher::Step> Reacher::way(const ClassDesc& target) {
    if (auto it = ways_.find(target.name); it != ways_.end()) return it->second;
    std::map<std::wstring, Step> cameFrom;
    std::vector<const ClassDesc*> frontier;
    for (const ClassDesc& c : walk_.classes())
        if (c.creatable) frontier.push_back(&c), cameFrom[c.name] = Step{nullptr, nullptr};
    // Goes by index because the loop appends to the frontier while it runs.
    for (size_t i = 0; i < frontier.size(); ++i)
        for (const MemberDesc& m : frontier[i]->members) {
            if (m.resultClass.empty() || cameFrom.count(m.resultClass) || dead_.count(&m)) continue;
            if (m.kind != INVOKE_FUNC && m.kind != INVOKE_PROPERTYGET) continue;
            cameFrom[m.resultClass] = Step{frontier[i], &m};
            if (const ClassDesc* next = walk_.find(m.resultClass)) frontier.push_back(next);
        }
    std::vector<Step> steps;
    // Walks back from the target to a creatable class, whose step has a null from. If A is
    // creatable, A.m returns B and B.n returns C, then for C the step B.n is inserted first and
    // A.m in front of it. A target that was not reached, or is creatable, gives no steps.
    for (std::wstring at = target.name; cameFrom.count(at) && cameFrom[at].from; at = cameFrom[at].from->name)
        steps.insert(steps.begin(), cameFrom[at]);
    ways_[target.name] = steps;
    return steps;
}

com::Ptr<IDispatch> Reacher::follow(const std::vector<Step>& steps) {
    if (steps.empty()) return {};
    com::Ptr<IDispatch> at = create(*steps.front().from);
    for (const Step& s : steps) {
        if (!at) return {};
        // Kept before the call, so that the parent outlives the object it returns and can itself
        // be passed as a sample argument.
        pool_.emplace_back(s.from, at);
        applyRules(*s.from, at.get());
        com::Variant result = callSampled(*s.from, at.get(), *s.member);
        at = result.vt() == VT_DISPATCH ? com::Ptr<IDispatch>(result.raw().pdispVal) : com::Ptr<IDispatch>();
        const ClassDesc* got = walk_.classOf(at.get());
        if (!got || got->name != s.member->resultClass) {
            // A member that gave nothing here (a property still Nothing): ways avoid it from now on.
            dead_.insert(s.member);
            // Any remembered way may contain the dead member, so all are worked out again.
            ways_.clear();
            return {};
        }
    }
    return at;
}

com::Ptr<IDispatch> Reacher::reach(const ClassDesc& target, std::wstring& why) {
    clear();
    if (target.creatable) {
        com::Ptr<IDispatch> d = create(target);
        if (!d) why = L"its class object did not create it";
        return d;
    }
    // A failed attempt usually marks one member dead, and the next gets another way. The limit
    // also ends the case where the first object can't be created, which marks nothing and would
    // give the same way again.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::vector<Step> steps = way(target);
        if (steps.empty()) break;
        if (com::Ptr<IDispatch> d = follow(steps)) return d;
        clear();
    }
    for (const ClassDesc& c : walk_.classes())
        if (c.creatable)
            if (com::Ptr<IDispatch> d = create(c)) pool_.emplace_back(&c, std::move(d));
    // Breadth first, one object per class: each new object is harvested in its turn.
    for (size_t i = 0; i < pool_.size(); ++i) {
        if (IDispatch* t = held(target.name)) return com::Ptr<IDispatch>(t);
        const ClassDesc* c = pool_[i].first;
        // A counted copy, not a reference into the pool: harvest appends to pool_ and may move its
        // elements.
        com::Ptr<IDispatch> obj = pool_[i].second;
        harvest(*c, obj.get());
    }
    if (IDispatch* t = held(target.name)) return com::Ptr<IDispatch>(t);
    why = L"no member of a reachable object returned one (a rule in kReachRules may be missing)";
    return {};
}

}  // namespace k10::robust
