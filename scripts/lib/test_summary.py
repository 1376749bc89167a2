#!/usr/bin/env python3
"""The summary of make test, read from the results its lanes wrote as data.

    test_summary.py RESULTS BUILD_LOG SECONDS

RESULTS is the folder of scripts/test-all's results: `stages` lists every stage it started, one
a line (id, kind, label, log, the lane's own output, the hint of a failure; tab-separated), and
each stage wrote ID.result ("EXIT-STATUS SECONDS") when it ended; a ctest lane wrote its JUnit
file ID.xml (and ID.heap, the exit status of its heap check), the clients' lane ID.counts. A stage
without its results (renamed, or its lane ended early) gives a line of its own and counts failed.

Prints every stage's seconds, a line per kind of result, the counts of test programs and client
checks, "all tests passed" or a "FAILED: ..." line per problem, and last "total: N passed, N
failed". Exit status 1 on any problem.

Kinds: build (nothing else runs when it fails), check (a failure is a problem, no test program),
program (one test program: passed when the stage passed), ctest ARCH, ctest+heap ARCH (the test
programs of ctest's JUnit output, added up per architecture; the heap checks of every
architecture count as one program), clients (the client checks of the harness's counts).
"""
import os
import re
import sys
import xml.etree.ElementTree as ET


class Summary:
    def __init__(self):
        self.programs_passed = self.programs_failed = 0
        self.checks_passed = self.checks_failed = 0
        self.problems = []
        self.lines = []


class Stage:
    def __init__(self, results, fields):
        fields += [""] * (6 - len(fields))
        self.id, kind, self.label, self.log, self.output, self.hint = fields[:6]
        self.kind, _, self.arch = kind.partition(" ")
        self.rc = self.secs = None
        path = os.path.join(results, self.id + ".result")
        try:
            with open(path) as f:
                fields = f.read().split() + ["?"]
            self.rc, self.secs = int(fields[0]), fields[1]
        except (OSError, ValueError, IndexError):
            pass

    def path(self, results, ending):
        return os.path.join(results, self.id + ending)

    def see(self):
        return self.output or self.log


def last_line(path):
    try:
        with open(path, errors="replace") as f:
            lines = [l.rstrip("\n") for l in f if l.strip()]
        return lines[-1] if lines else ""
    except OSError:
        return ""


def junit(path):
    """(passed, failed names) of ctest's JUnit file; None when it is missing or unreadable."""
    try:
        suite = ET.parse(path).getroot()
    except (OSError, ET.ParseError):
        return None
    passed, failed = 0, []
    for case in suite.iter("testcase"):
        status = case.get("status", "run")
        if status == "disabled":
            continue
        if status == "run" and case.find("failure") is None and case.find("error") is None:
            passed += 1
        else:
            failed.append(case.get("name", "?"))
    return passed, failed


def read_counts(path):
    try:
        with open(path) as f:
            return {k: int(v) for k, v in (l.split() for l in f if l.strip())}
    except (OSError, ValueError):
        return None


def build_seconds(build_log):
    """The build's own stages: "=== NAME" then "    ok (N s; ...", or "=== NAME: ok (N s; ..."."""
    out, name = [], None
    try:
        with open(build_log, errors="replace") as f:
            lines = f.read().splitlines()
    except OSError:
        return out
    for line in lines:
        m = re.match(r"^=== (.*): (?:ok|FAILED) \((?:exit status \d+, )?(\d+) s", line)
        if m:
            out.append((m.group(2), m.group(1)))
            continue
        if line.startswith("=== ") and not line.endswith("(started)"):
            name = line[4:]
            continue
        m = re.match(r"^    ok \((\d+) s", line)
        if m and name:
            out.append((m.group(1), name))
    return out


def program_line(stage):
    """The stage's last line under its title (its label up to the colon): "package: ..."."""
    title = stage.label.split(":")[0]
    line = last_line(stage.see())
    for prefix in (title + ": ", stage.id + ": "):
        if line.startswith(prefix):
            line = line[len(prefix):]
            break
    return f"{title}: {line}"


def no_result(s, stage, why):
    s.problems.append(f"{stage.id} ({stage.label}): {why} (see {stage.see()})")


def summarise(results, build_log, total_seconds):
    s = Summary()
    try:
        with open(os.path.join(results, "stages")) as f:
            stages = [Stage(results, l.rstrip("\n").split("\t")) for l in f if l.strip()]
    except OSError:
        stages = []
        s.problems.append(f"no stages recorded in {results}/stages: make test ended before its lanes started")
        s.programs_failed += 1

    ctest = {}  # arch -> [passed, total, complete]
    heap_failed, heap_seen = [], False
    for st in stages:
        ended = st.rc is not None
        if st.kind == "build":
            if st.rc != 0:
                s.problems.append("build failed" if ended else f"build: no result (see {st.log})")
                s.programs_failed += 1
        elif st.kind == "check":
            if not ended:
                no_result(s, st, "no result, the stage ended early")
            elif st.rc != 0:
                s.problems.append(st.hint or f"{st.label}: failed (see {st.log})")
        elif st.kind == "program":
            if ended and st.rc == 0:
                s.programs_passed += 1
                s.lines.append(program_line(st))
            else:
                s.programs_failed += 1
                if ended:
                    s.problems.append(st.hint or f"{st.label}: failed (see {st.see()})")
                else:
                    no_result(s, st, "no result, the stage ended early")
        elif st.kind in ("ctest", "ctest+heap"):
            count = ctest.setdefault(st.arch, [0, 0, True])
            found = junit(st.path(results, ".xml"))
            if found is None:
                no_result(s, st, f"no test results in {st.path(results, '.xml')}, the lane ended early")
                s.programs_failed += 1
                count[2] = False
            else:
                passed, failed = found
                count[0] += passed
                count[1] += passed + len(failed)
                s.programs_passed += passed
                s.programs_failed += len(failed)
                if failed:
                    s.problems.append(f"{st.label}: {len(failed)} failed: {', '.join(failed)} (see {st.see()})")
                elif not ended:
                    no_result(s, st, "no exit status, the lane ended early")
                elif st.rc != 0:
                    s.problems.append(f"{st.label}: ctest exit status {st.rc} (see {st.see()})")
            if st.kind == "ctest+heap":
                heap_seen = True
                try:
                    with open(st.path(results, ".heap")) as f:
                        heap_rc = int(f.read().split()[0])
                except (OSError, ValueError, IndexError):
                    heap_rc = None
                if heap_rc != 0:
                    heap_failed.append(st.arch)
        elif st.kind == "clients":
            counts = read_counts(st.path(results, ".counts"))
            if counts is None or not {"passed", "failed", "runs"} <= counts.keys():
                no_result(s, st, f"no client counts in {st.path(results, '.counts')}, the lane ended early")
                s.checks_failed += 1
                continue
            s.checks_passed += counts["passed"]
            s.checks_failed += counts["failed"]
            s.lines.append(
                f"clients: {counts['passed']} client checks passed, {counts['failed']} failed, in {counts['runs']} script runs")
            if not ended or st.rc != 0:
                s.problems.append("client tests failed" + (f": {fails}" if (fails := failed_runs(st.output)) else "")
                                  + f" (see {st.see()})")
                if counts["failed"] == 0:
                    s.checks_failed += 1
        else:
            s.problems.append(f"{st.id}: a stage of unknown kind {st.kind!r} in {results}/stages")
    s.lines[:0] = [f"ctest {arch}: {passed} of {total} test programs passed"
                   for arch, (passed, total, complete) in ctest.items() if complete]
    if heap_seen:
        if heap_failed:
            s.programs_failed += 1
            s.problems.append(f"heap check failed on {' '.join(heap_failed)} (see build/logs/heapcheck-ARCH.log)")
        else:
            s.programs_passed += 1

    print("===")
    print("seconds:")
    for secs, name in build_seconds(build_log):
        print(f"  {secs:>5}    {name}")
    for st in stages:
        print(f"  {st.secs if st.secs is not None else '?':>5}  {st.label}")
    print(f"  {total_seconds:>5}  make test in all")
    for line in s.lines:
        print(line)
    print(f"counted: {s.programs_passed} test programs passed, {s.programs_failed} failed; "
          f"{s.checks_passed} client checks passed, {s.checks_failed} failed")
    for p in s.problems:
        print(f"FAILED: {p}")
    if not s.problems:
        print("all tests passed")
    # Last, in the plain form that test reports are read by.
    print(f"total: {s.programs_passed + s.checks_passed} passed, {s.programs_failed + s.checks_failed} failed")
    return 1 if s.problems else 0


def failed_runs(log):
    """The client runs that failed, as the runner names them ("ARCH LANG FILE")."""
    try:
        with open(log, errors="replace") as f:
            return ", ".join(m.group(1) for m in (re.match(r"^FAIL (\S+ \S+ [^:]+)", l) for l in f) if m)
    except OSError:
        return ""


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit("usage: test_summary.py RESULTS BUILD_LOG SECONDS")
    sys.exit(summarise(sys.argv[1], sys.argv[2], sys.argv[3]))
