/*
 * Cuts the cases of each class into jobs, runs each job in a child process and turns the lines the
 * children print into figures. OnLine receives those lines and records the state of its child,
 * while the loop in RunMatrix polls that state, kills a child whose call takes too long and
 * collects the finished ones. A child that ends before reporting completion goes through
 * AfterEarlyEnd, which queues the remaining cases again. Where both mutexes are needed, the
 * child's is taken before that of the figures.
 */
#include "robust/supervisor.h"
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <deque>
#include <list>
#include <memory>
#include "robust/child_process.h"
#include "robust/matrix_child.h"
#include "robust/scratch.h"
#include "support/tempdir.h"

namespace k10::robust {

// The key is the call's text up to the first ", " or " with ", so "A.B, x with y" is added to
// "A.B"; a text with neither is its own key. Takes no lock: the caller holds mu.
void Figures::timed(double seconds, const std::wstring& call) {
    memberSeconds[call.substr(0, std::min(call.find(L", "), call.find(L" with ")))] += seconds;
    slowest.emplace_back(seconds, call);
    std::sort(slowest.begin(), slowest.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // The list is sorted slowest first, so the entry dropped is the fastest of six.
    if (slowest.size() > 5) slowest.pop_back();
}

namespace {

// Cases begin to end - 1 of one class.
struct Job {
    // Points into the walk's classes, so the TypeWalk must outlive every job.
    const ClassDesc* cls;
    int begin, end;
    int stalls = 0;         // restarts after a crash outside any call without progress
    int startFailures = 0;  // attempts to start its child that failed
};

// A running child and what its output said so far.
struct Child {
    Job job;
    std::unique_ptr<ChildProcess> process;
    std::mutex mu;
    bool inCall = false, done = false, hung = false;
    // Case numbers count through the whole class, not from the start of the job; -1 means none so
    // far.
    int current = -1, last = -1, leak = -1;
    std::wstring text, lastText, crashCode;
    std::chrono::steady_clock::time_point since;
};

// A line is a tag letter, a separator and the rest. B opens a call and R closes it, S is a skipped
// case, L a live object, N an unreached class, X an exception code and Z the regular end.
void OnLine(Child& c, Figures& f, const std::string& raw) {
    const std::wstring line = Wide(raw);
    if (line.empty()) return;
    const wchar_t tag = line[0];
    std::wstring rest = line.size() > 2 ? line.substr(2) : L"";
    int id = -1, used = 0;
    if (tag == L'B' || tag == L'R' || tag == L'S' || tag == L'L') {
        // %n stores how many characters were read, so the text can be cut after the number. In "R
        // 12 ok text" the rest is "12 ok text", id becomes 12, used 3, and "ok text" remains.
        swscanf(rest.c_str(), L"%d %n", &id, &used);
        rest = rest.substr(static_cast<size_t>(used));
    }
    std::lock_guard<std::mutex> cl(c.mu);
    std::lock_guard<std::mutex> fl(f.mu);
    switch (tag) {
    // Timed by the parent's clock when the line arrives, so the limit works even if the child is
    // stuck.
    case L'B': c.inCall = true, c.current = id, c.text = rest, c.since = std::chrono::steady_clock::now(); break;
    case L'R': {
        c.inCall = false, c.last = id;
        ++f.calls;
        f.timed(std::chrono::duration<double>(std::chrono::steady_clock::now() - c.since).count(), c.text);
        const size_t sp = rest.find(L' ');
        const std::wstring verdict = rest.substr(0, sp), text = sp == std::wstring::npos ? L"" : rest.substr(sp + 1);
        c.lastText = text;
        if (verdict == L"ok") ++f.ok;
        else if (verdict == L"clean") ++f.clean;
        else if (verdict == L"known") ++f.known;
        else f.unclean.push_back(text);
        break;
    }
    case L'S':
        // A skipped case counts as progress, so a restart goes on after it.
        c.last = id;
        ++f.skipped;
        break;
    case L'N': f.unreached.push_back(rest); break;
    case L'L':
        f.live.push_back(rest);
        c.leak = id;
        break;
    case L'X': c.crashCode = rest; break;
    case L'Z': c.done = true; break;
    default: break;
    }
}

// The first case of the member after the one that holds case `flat`.
int NextMemberStart(const ClassDesc& c, int flat) {
    // With members of 5 and 7 cases, case 3 gives 5 and case 5 gives 12. A number past the end
    // gives the total, which TotalCases relies on.
    int start = 0;
    for (const MemberDesc& m : c.members) {
        start += CaseCount(m.params.size());
        if (start > flat) return start;
    }
    return start;
}

int TotalCases(const ClassDesc& c) { return NextMemberStart(c, INT32_MAX - 1); }

std::wstring CommandLine(const SupervisorOptions& o, const Job& j, const std::wstring& folder) {
    return Quoted(OwnPath()) + L" --child " + Quoted(o.dll) + L" " + j.cls->name + L" " + std::to_wstring(j.begin) + L" " +
           std::to_wstring(j.end) + L" " + Quoted(folder);
}

// What follows a child that ended without finishing: the job again from after its last case.
void AfterEarlyEnd(Child& c, Figures& f, std::deque<Job>& queue) {
    Job next = c.job;
    const std::wstring code = c.crashCode.empty() ? L"?" : c.crashCode;
    std::lock_guard<std::mutex> fl(f.mu);
    // Tested first: an end after a reported live object is not counted as a crash, and the job
    // goes on with the next member, leaving out the remaining cases of this one.
    if (c.leak >= 0) {
        next.begin = NextMemberStart(*c.job.cls, c.leak), next.stalls = 0;
    } else if (c.inCall) {
        // A hang was already listed when the child was killed.
        if (!c.hung)
            f.crashes.push_back(
                c.text + L" (exception " + code + L", exit code " + std::to_wstring(c.process->exitCode()) + L")");
        // The case that ended the child is not tried again: in a job of 0 to 40, a crash in case
        // 17 leaves 18 to 40.
        next.begin = c.current + 1, next.stalls = 0;
    } else {
        f.crashes.push_back(c.job.cls->name + L": the child ended outside a call (exception " + code + L") after " +
                            (c.lastText.empty() ? L"its start" : c.lastText));
        // Progress resets the count, and this end then counts as 1. When it reaches 3 the rest of
        // the job is dropped, so a child that can't get going is not restarted for ever.
        if (c.last >= next.begin) next.begin = c.last + 1, next.stalls = 0;
        if (++next.stalls >= 3) return;
    }
    if (next.begin < next.end) queue.push_back(next);
}

}  // namespace

void RunMatrix(const TypeWalk& walk, const SupervisorOptions& o, Figures& f) {
    std::deque<Job> queue;
    for (const ClassDesc& c : walk.classes()) {
        if (!o.classes.empty() && std::find(o.classes.begin(), o.classes.end(), c.name) == o.classes.end()) continue;
        const int total = TotalCases(c);
        // The end is exclusive: 95 cases at 40 per child give 0 to 40, 40 to 80 and 80 to 95. A
        // class without cases gets no job.
        for (int b = 0; b < total; b += o.casesPerChild) queue.push_back(Job{&c, b, std::min(total, b + o.casesPerChild)});
    }
    const std::wstring root = test::TempName(L"matrix");
    CreateDirectoryW(root.c_str(), nullptr);
    {
        // The inner block makes the guard restore the machine after the last child has gone and
        // before the folders are removed.
        ScratchGuard scratch;
        std::list<std::unique_ptr<Child>> running;
        while (!queue.empty() || !running.empty()) {
            while (!queue.empty() && running.size() < static_cast<size_t>(o.jobs)) {
                auto c = std::make_unique<Child>();
                c->job = queue.front();
                queue.pop_front();
                // Each child in a folder of its own, its current directory: any string may name a path.
                const std::wstring folder = root + L"\\" + std::to_wstring(++f.children);
                CreateDirectoryW(folder.c_str(), nullptr);
                // The callback keeps this plain pointer. It stays valid when the unique_ptr moves
                // into the list, since the Child itself doesn't move.
                Child* raw = c.get();
                c->process = std::make_unique<ChildProcess>(CommandLine(o, c->job, folder), folder,
                    [raw, &f](const std::string& l) { OnLine(*raw, f, l); });
                if (!c->process->started()) {
                    // Starting a process fails now and then on a loaded machine: tried again.
                    if (++c->job.startFailures < 3) {
                        queue.push_back(c->job);
                        Sleep(200);
                        continue;
                    }
                    std::lock_guard<std::mutex> fl(f.mu);
                    f.crashes.push_back(c->job.cls->name + L": the child did not start (error " +
                                        std::to_wstring(c->process->startError()) + L")");
                    continue;
                }
                running.push_back(std::move(c));
            }
            Sleep(20);
            for (auto it = running.begin(); it != running.end();) {
                Child& c = **it;
                {
                    std::lock_guard<std::mutex> cl(c.mu);
                    // hung keeps a call from being listed twice while the killed child has not yet
                    // finished.
                    if (c.inCall && !c.hung && std::chrono::steady_clock::now() - c.since > o.callLimit) {
                        c.hung = true;
                        std::lock_guard<std::mutex> fl(f.mu);
                        f.hangs.push_back(c.text + L" (no answer within " + std::to_wstring(o.callLimit.count()) + L" s)");
                        c.process->kill();
                    }
                }
                if (!c.process->finished()) {
                    ++it;
                    continue;
                }
                {
                    std::lock_guard<std::mutex> cl(c.mu);
                    // Both the job and the figures are settled here, under the lock, before the
                    // child is destroyed.
                    if (!c.done) AfterEarlyEnd(c, f, queue);
                }
                // Outside the block above, because erasing destroys the child together with the
                // mutex that was locked there.
                it = running.erase(it);
            }
        }
    }
    test::RemoveTree(root);
}

}  // namespace k10::robust
