#!/usr/bin/env bash
# make test's summary (scripts/lib/test_summary.py) on made-up results: the counts and the
# closing lines when everything passed, and a line of its own, never an aborted summary, when a
# lane ended early, a stage left no result or a test program failed.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

junit() { # FILE NAME:STATUS...: a JUnit file as ctest writes it
  local file=$1 t
  shift
  {
    echo '<?xml version="1.0" encoding="UTF-8"?>'
    echo "<testsuite name=\"(empty)\" tests=\"$#\">"
    for t in "$@"; do
      if [ "${t#*:}" = run ]; then
        echo "<testcase name=\"${t%%:*}\" status=\"run\"><system-out>ok</system-out></testcase>"
      else
        echo "<testcase name=\"${t%%:*}\" status=\"${t#*:}\"><failure message=\"Failed\"/></testcase>"
      fi
    done
    echo '</testsuite>'
  } >"$file"
}

# A full set of results, every stage passed: 3 + 2 test programs, the heap check, one program;
# 10 + 2 client checks.
fixture() { # DIR
  local d=$1
  mkdir -p "$d/logs"
  printf '=== setup: the packages\n    ok (3 s; log: x)\n=== build x64: all: ok (40 s; log: y)\n' >"$d/logs/build.log"
  echo "native: passed" >"$d/logs/native.log"
  printf 'ok   x64 en a.vbs: 10 passed, 0 failed\nok   x86 en a.vbs: 2 passed, 0 failed\n' >"$d/logs/clients.log"
  {
    printf 'build\tbuild\tbuild: everything\t%s\t\t\n' "$d/logs/build.log"
    printf 'layers\tcheck\tlayer check\t%s\t\tlayer check failed\n' "$d/logs/layers.log"
    printf 'ctest-x64\tctest+heap x64\tctest x64: the programs\t%s\t%s\t\n' "$d/logs/lane.log" "$d/logs/ctest.log"
    printf 'robust-x64\tctest x64\trobust x64: the robust ones\t%s\t%s\t\n' "$d/logs/lane-r.log" "$d/logs/robust.log"
    printf 'clients\tclients\tclients: every script\t%s\t%s\t\n' "$d/logs/lane-c.log" "$d/logs/clients.log"
    printf 'native\tprogram\tnative: the cores\t%s\t\t\n' "$d/logs/native.log"
  } >"$d/stages"
  for id in build layers ctest-x64 robust-x64 clients native; do echo "0 7" >"$d/$id.result"; done
  junit "$d/ctest-x64.xml" a_test:run b_test:run c_test:run
  junit "$d/robust-x64.xml" robust_a:run robust_b:run
  echo 0 >"$d/ctest-x64.heap"
  printf 'passed 12\nfailed 0\nruns 2\nfailed_runs 0\n' >"$d/clients.counts"
}

status=0
check() { # NAME EXPECTED-EXIT-STATUS EXPECTED-LINE... : the summary of $d
  local name=$1 want=$2 out rc line
  shift 2
  out=$(python3 "$root/scripts/lib/test_summary.py" "$d" "$d/logs/build.log" 99 2>&1)
  rc=$?
  local bad=()
  [ "$rc" = "$want" ] || bad+=("exit status $rc, expected $want")
  grep -q Traceback <<<"$out" && bad+=("the summariser aborted")
  for line in "$@"; do grep -qF -- "$line" <<<"$out" || bad+=("no line with: $line"); done
  if [ ${#bad[@]} -gt 0 ]; then
    echo "FAIL $name: ${bad[*]}"
    sed 's/^/    /' <<<"$out"
    status=1
  else
    echo "ok   $name"
  fi
}

# Each case: a fixture, changed as its name says.
d=$work/passed; fixture "$d"
check "everything passed" 0 "    40    build x64: all" "ctest x64: 5 of 5 test programs passed" \
  "clients: 12 client checks passed, 0 failed, in 2 script runs" "native: passed" \
  "counted: 7 test programs passed, 0 failed; 12 client checks passed, 0 failed" "all tests passed" \
  "total: 19 passed, 0 failed"

d=$work/program-failed; fixture "$d"
junit "$d/ctest-x64.xml" a_test:run b_test:fail c_test:notrun; echo "8 7" >"$d/ctest-x64.result"
check "a test program failed, one did not run" 1 "ctest x64: 3 of 5 test programs passed" \
  "FAILED: ctest x64: the programs: 2 failed: b_test, c_test" "counted: 5 test programs passed, 2 failed;"

d=$work/lane-died; fixture "$d"
rm "$d/robust-x64.xml" "$d/robust-x64.result"
check "a ctest lane ended before it wrote its results" 1 \
  "FAILED: robust-x64 (robust x64: the robust ones): no test results in $d/robust-x64.xml, the lane ended early" \
  "counted: 5 test programs passed, 1 failed;"

d=$work/no-status; fixture "$d"
rm "$d/native.result" "$d/layers.result"
check "stages that left no exit status" 1 "FAILED: native (native: the cores): no result, the stage ended early" \
  "FAILED: layers (layer check): no result, the stage ended early" "      ?  native: the cores"

d=$work/clients-died; fixture "$d"
rm "$d/clients.counts"; echo "1 3" >"$d/clients.result"
check "the clients' lane ended without its counts" 1 \
  "FAILED: clients (clients: every script): no client counts in $d/clients.counts" "0 client checks passed, 1 failed"

d=$work/clients-failed; fixture "$d"
printf 'passed 11\nfailed 1\nruns 2\nfailed_runs 1\n' >"$d/clients.counts"; echo "1 3" >"$d/clients.result"
echo "FAIL x86 de b.vbs: 1 passed, 1 failed" >>"$d/logs/clients.log"
check "a client check failed" 1 "FAILED: client tests failed: x86 de b.vbs" "11 client checks passed, 1 failed"

d=$work/heap; fixture "$d"
echo 1 >"$d/ctest-x64.heap"; echo "1 4" >"$d/layers.result"
check "the heap check and a check failed" 1 "FAILED: heap check failed on x64" "FAILED: layer check failed" \
  "counted: 6 test programs passed, 1 failed;"

d=$work/build-failed; mkdir -p "$d/logs"; : >"$d/logs/build.log"
printf 'build\tbuild\tbuild: everything\t%s\t\t\n' "$d/logs/build.log" >"$d/stages"; echo "2 9" >"$d/build.result"
check "the build failed" 1 "FAILED: build failed" "total: 0 passed, 1 failed"

d=$work/nothing; mkdir -p "$d"
check "make test ended before any stage" 1 "FAILED: no stages recorded"

[ $status -eq 0 ] && echo "summary check: passed" || echo "summary check: FAILED"
exit $status
